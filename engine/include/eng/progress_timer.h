// Progress displays: a sprite shown in part, growing with a percentage (bar type).
#pragma once

#include "eng/node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { BAR };

    /// A progress display over `sprite` (which it keeps; the sprite is not a child).
    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    /// Where the bar grows from, in fractions of the sprite (0, 0 is its lower-left corner).
    void setMidpoint(Vec2 m);
    Vec2 getMidpoint() const { return midpoint_; }
    /// Which axes the bar grows along: an axis with rate 0 is always shown in full.
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Vec2 getBarChangeRate() const { return rate_; }
    /// 0 to 100 (clamped).
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    /// The shown part of the sprite as fractions x0, y0, x1, y1.
    Rect shownFraction() const;

    void draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) override;
    const char* kindName() const override { return "ProgressTimer"; }
    void dumpFields(std::vector<EventField>& out) const override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::BAR;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace eng
