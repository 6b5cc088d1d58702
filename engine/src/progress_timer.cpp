/*
 * Shows part of a sprite according to a percentage and supplies the timed actions that move it.
 * draw() turns midpoint, rate and percentage into a rectangle of fractions and lets the sprite
 * draw just that part. The actions write through setPercentage(), so animated values pass the same
 * clamp.
 */
#include "eng/progress_timer.h"

#include "eng/actions.h"
#include "eng/sprite.h"

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = make<ProgressTimer>();
    p->setSprite(sprite);
    return p;
}

ProgressTimer::ProgressTimer() {
    anchor_ = {0.5f, 0.5f};
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    contentSize_ = sprite ? sprite->getContentSize() : Size();
}

void ProgressTimer::setMidpoint(Vec2 m) {
    midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
}

void ProgressTimer::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.0f, 100.0f);
}

Rect ProgressTimer::shownFraction() const {
    float p = percentage_ / 100.0f;
    // Along a growing axis the bar spreads from the midpoint: mid * (1 - p) to mid + (1 - mid) * p.
    auto span = [p](float mid, float rate, float& lo, float& hi) {
        if (rate > 0) {
            // The span is always p wide: a midpoint of 0.25 at 50 percent gives 0.125 to 0.625.
            lo = mid * (1 - p);
            hi = mid + (1 - mid) * p;
        } else {
            lo = 0;
            hi = 1;
        }
    };
    float x0, x1, y0, y1;
    span(midpoint_.x, rate_.x, x0, x1);
    span(midpoint_.y, rate_.y, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressTimer::draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) {
    if (!sprite_) return;
    Rect f = shownFraction();
    // At 0 percent a growing axis has no width, so nothing is drawn.
    if (f.size.width <= 0 || f.size.height <= 0) return;
    // The display's own colour replaces whatever colour the sprite had.
    sprite_->setColor(color_);
    sprite_->drawPart(r, toWorld, displayedOpacity, f.minX(), f.minY(), f.maxX(), f.maxY());
}

void ProgressTimer::dumpFields(std::vector<EventField>& out) const {
    out.push_back(field("percentage", double(percentage_)));
}

// --- Progress actions ---

namespace {

class ProgressFromTo : public ActionInterval {
public:
    // fromNode: take the start from the display's percentage when the action starts.
    ProgressFromTo(float d, float from, float to, bool fromNode)
        : ActionInterval(d), from_(from), to_(to), fromNode_(fromNode) {}

    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        timer_ = dynamic_cast<ProgressTimer*>(target);
        if (!timer_) log("progress action on a node that is not a progress display");
        // Read at the start, not at creation, so an action that follows another continues from
        // where that one left the display.
        if (timer_ && fromNode_) from_ = timer_->getPercentage();
    }

    void update(float t) override {
        // From 20 to 80, t = 0.25 gives 35.
        if (timer_) timer_->setPercentage(from_ + (to_ - from_) * t);
    }

    void stop() override {
        // The pointer is not owned; once it is cleared, a later update() does nothing.
        timer_ = nullptr;
        ActionInterval::stop();
    }

private:
    float from_, to_;
    bool fromNode_;
    ProgressTimer* timer_ = nullptr;
};

}  // namespace

ActionInterval* progressTo(float d, float percent) {
    return make<ProgressFromTo>(d, 0.0f, percent, true);
}

ActionInterval* progressFromTo(float d, float from, float to) {
    return make<ProgressFromTo>(d, from, to, false);
}

}  // namespace eng
