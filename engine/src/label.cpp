/*
 * Shows text by rasterising it into a texture that an inner sprite draws. Changes to text, font,
 * outline or box call measure at once, so the content size is up to date for layout before any
 * pixels exist. The pixels are made only when draw or getTextSize finds dirty_ set, so several
 * changes in a row cost one rasterising. draw then places the sprite inside the label's box by its
 * alignment.
 */
#include "eng/label.h"

#include <cmath>

#include "eng/files.h"
#include "eng/sprite.h"
#include "eng/texture.h"
#include "text_raster.h"

namespace eng {

// The fields are set directly rather than through the setters, so the text is measured once
// instead of once per field.
Label* Label::createWithTTF(const std::string& text, const std::string& fontPath, float fontSize,
                            Size dimensions, TextHAlignment h, TextVAlignment v) {
    auto* label = make<Label>();
    label->text_ = text;
    label->fontPath_ = fontPath;
    label->fontSize_ = fontSize;
    label->box_ = dimensions;
    label->hAlign_ = h;
    label->vAlign_ = v;
    label->measure();
    return label;
}

Label::Label() {
    anchor_ = {0.5f, 0.5f};
    glyphs_ = Sprite::create();
}

Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    measure();
}

// Colour does not change the size, so only the pixels are marked stale and measure is skipped.
void Label::setTextColor(Color4B c) {
    if (c == textColor_) return;
    textColor_ = c;
    dirty_ = true;
}

void Label::enableOutline(Color4B c, int width) {
    // Clamped before the comparison, so -3 on a label with width 0 and the same colour counts as
    // no change.
    width = std::max(0, width);
    if (c == outlineColor_ && width == outline_) return;
    outlineColor_ = c;
    outline_ = width;
    measure();
}

void Label::setFont(const std::string& fontPath, float fontSize) {
    if (fontPath == fontPath_ && fontSize == fontSize_) return;
    fontPath_ = fontPath;
    fontSize_ = fontSize;
    fontOk_ = true;
    measure();
}

void Label::setDimensions(Size box) {
    if (box == box_) return;
    box_ = box;
    measure();
}

namespace {
text::Style styleOf(const std::string& font, float size, Color4B color, int outline, Color4B outlineColor,
                    Size box, TextHAlignment h) {
    text::Style s;
    s.fontPath = font;
    // Rounds to the nearest whole size: 12.5 becomes 13.
    s.pixelSize = int(std::lround(size));
    s.color = color;
    s.outline = outline;
    s.outlineColor = outlineColor;
    // The fraction is cut off, so a box 120.7 wide gives 120.
    s.wrapWidth = box.width > 0 ? int(box.width) : 0;
    s.align = h == TextHAlignment::CENTER ? 1 : h == TextHAlignment::RIGHT ? 2 : 0;
    return s;
}
}  // namespace

// Only the size is worked out here; the pixels wait until the label is drawn.
void Label::measure() {
    dirty_ = true;
    int w = 0, h = 0;
    fontOk_ = text::measure(
        text_, styleOf(fontPath_, fontSize_, textColor_, outline_, outlineColor_, box_, hAlign_), w, h);
    textSize_ = {float(w), float(h)};
    reportFont();
    // A box side of 0 or less takes the measured text instead: box 200 x 0 with text 150 x 30
    // gives a content size of 200 x 30.
    bool hasBox = box_.width > 0 || box_.height > 0;
    contentSize_ = hasBox ? Size(box_.width > 0 ? box_.width : textSize_.width,
                                 box_.height > 0 ? box_.height : textSize_.height)
                          : textSize_;
}

void Label::reportFont() {
    // measure runs on many changes, so the last reported path is kept to avoid reporting the same
    // font each time.
    if (fontOk_ || reportedFont_ == fontPath_) return;
    reportedFont_ = fontPath_;
    Files::reportMissingAsset("font", fontPath_);
}

void Label::rasterise() {
    // Cleared before the attempt, so a failure is not tried again on every frame; the next change
    // sets it again.
    dirty_ = false;
    text::Bitmap bmp;
    fontOk_ = text::rasterise(
        text_, styleOf(fontPath_, fontSize_, textColor_, outline_, outlineColor_, box_, hAlign_), bmp);
    ++rasterCount_;
    if (!fontOk_ || bmp.width <= 0 || bmp.height <= 0) {
        // Without a texture draw returns early, so the old text does not stay on screen.
        glyphs_->setTexture(nullptr, {});
        textSize_ = {};
        return;
    }
    textSize_ = {float(bmp.width), float(bmp.height)};
    Texture* t = Texture::createWithPixels(bmp.width, bmp.height, std::move(bmp.rgba));
    glyphs_->setTexture(t, {0, 0, textSize_.width, textSize_.height});
}

void Label::updateContent() {
    if (dirty_) rasterise();
}

// May rasterise first, so the size returned is that of the real bitmap and not the one from
// measure.
Size Label::getTextSize() {
    updateContent();
    return textSize_;
}

bool Label::hasFont() {
    return fontOk_;
}

void Label::draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) {
    updateContent();
    if (!glyphs_->getTexture()) return;
    Size box = contentSize_;
    float ox = 0, oy = 0;
    // Left and bottom keep an offset of 0. Centred text 151 wide in a box of 200 gets 49 * 0.5 =
    // 24.5, rounded to 25 below. Text larger than its box gets a negative offset and sticks out.
    if (hAlign_ == TextHAlignment::CENTER) ox = (box.width - textSize_.width) * 0.5f;
    if (hAlign_ == TextHAlignment::RIGHT) ox = box.width - textSize_.width;
    if (vAlign_ == TextVAlignment::TOP) oy = box.height - textSize_.height;
    if (vAlign_ == TextVAlignment::CENTER) oy = (box.height - textSize_.height) * 0.5f;
    // Whole pixels keep the glyphs crisp at scale 1.
    Affine offset;
    offset.tx = std::round(ox);
    offset.ty = std::round(oy);
    glyphs_->setColor(color_);
    glyphs_->draw(r, toWorld * offset, displayedOpacity);
}

void Label::dumpFields(std::vector<EventField>& out) const {
    out.push_back(field("text", text_));
}

}  // namespace eng
