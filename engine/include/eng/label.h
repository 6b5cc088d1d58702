// TrueType labels: text rasterised into a texture, optionally wrapped and aligned in a box.
#pragma once

#include <string>

#include "eng/node.h"

namespace eng {

class Sprite;
class Texture;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    /// A label of `text` in the font file at `fontPath` (an asset path or an absolute path).
    /// With a non-zero box the text wraps at the box width and is aligned inside the box.
    static Label* createWithTTF(const std::string& text, const std::string& fontPath, float fontSize,
                                Size dimensions = {0, 0}, TextHAlignment h = TextHAlignment::LEFT,
                                TextVAlignment v = TextVAlignment::TOP);
    Label();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color4B c);
    Color4B getTextColor() const { return textColor_; }
    /// Draws an outline of `width` pixels around the glyphs (width <= 0 turns it off).
    void enableOutline(Color4B c, int width);
    void disableOutline() { enableOutline(outlineColor_, 0); }
    void setFont(const std::string& fontPath, float fontSize);
    const std::string& getFontPath() const { return fontPath_; }
    float getFontSize() const { return fontSize_; }
    /// A zero box means the label takes the size of its text.
    void setDimensions(Size box);
    Size getDimensions() const { return box_; }
    void setHorizontalAlignment(TextHAlignment h) {
        hAlign_ = h;
        dirty_ = true;
    }
    void setVerticalAlignment(TextVAlignment v) { vAlign_ = v; }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    /// Rasterises now if the text, font or colour changed since the last time.
    void updateContent();
    /// Size of the rasterised text in pixels (zero when the font is missing or the text is empty).
    Size getTextSize();
    /// False when the font could not be opened (the label then draws nothing).
    bool hasFont();
    /// How many times the text was rasterised (for tests of the lazy update).
    int rasterCount() const { return rasterCount_; }

    void draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) override;
    const char* kindName() const override { return "Label"; }
    void dumpFields(std::vector<EventField>& out) const override;

private:
    void measure();
    void rasterise();
    /// Logs a missing font once per label and font.
    void reportFont();

    std::string text_;
    std::string fontPath_;
    float fontSize_ = 12;
    Size box_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    int outline_ = 0;

    bool dirty_ = true;
    bool fontOk_ = true;
    Size textSize_;
    RefPtr<Sprite> glyphs_;  // draws the rasterised texture; not a child
    int rasterCount_ = 0;
    std::string reportedFont_;
};

}  // namespace eng
