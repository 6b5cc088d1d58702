// Easings: each maps progress 0..1 to 0..1 and ends exactly at 1.
#include <cmath>

#include "eng/actions.h"
#include "eng/node.h"

namespace eng {

namespace ease {

namespace {
// These curves bend the clock of an interval action. easeWith wraps an action in an EaseAction,
// whose inherited clock runs for the inner action's duration; each step passes progress through
// the curve and hands the result to the inner action's update. The curves return 1 from t = 1 on,
// so the inner action ends on its exact end value.
constexpr float kPi = 3.14159265358979f;
constexpr float kOvershoot = 1.70158f;
}  // namespace

// Pulls back before it goes: at t = 0.5 it gives 0.25 * (1.35079 - 1.70158), about -0.088, so the
// inner action must accept progress below 0.
float backIn(float t) {
    if (t >= 1) return 1;
    return t * t * ((kOvershoot + 1) * t - kOvershoot);
}

// The mirror of backIn: at t = 0.5 it is already about 1.088, past the end, and then settles back.
float backOut(float t) {
    if (t >= 1) return 1;
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

// Four parabolas that meet at 1: the first gets there at t = 1 / 2.75, and the later ones dip to
// 0.75, 0.9375 and 0.984375.
float bounceOut(float t) {
    if (t >= 1) return 1;
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float sineIn(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return 1 - std::cos(t * kPi / 2);
}

float sineOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::sin(t * kPi / 2);
}

float sineInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -0.5f * (std::cos(kPi * t) - 1);
}

float in(float t, float rate) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(t, rate);
}

}  // namespace ease

namespace {

// Runs an interval action on an eased clock. The inner action must be a plain interval
// (moves, scales, fades): those apply any progress they are given.
class EaseAction : public ActionInterval {
public:
    EaseAction(ActionInterval* inner, std::function<float(float)> curve)
        : ActionInterval(inner->duration()), inner_(inner), curve_(std::move(curve)) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        inner_->startWithTarget(t);
    }
    // Only update reaches the inner action, never its advance, so a composite inside would not run
    // its steps.
    void update(float t) override { inner_->update(curve_(t)); }
    void stop() override {
        inner_->stop();
        ActionInterval::stop();
    }

private:
    RefPtr<ActionInterval> inner_;
    std::function<float(float)> curve_;
};

}  // namespace

ActionInterval* easeWith(ActionInterval* inner, std::function<float(float)> curve) {
    return make<EaseAction>(inner, std::move(curve));
}
ActionInterval* easeBackIn(ActionInterval* inner) { return easeWith(inner, ease::backIn); }
ActionInterval* easeBackOut(ActionInterval* inner) { return easeWith(inner, ease::backOut); }
ActionInterval* easeBounceOut(ActionInterval* inner) { return easeWith(inner, ease::bounceOut); }
ActionInterval* easeSineIn(ActionInterval* inner) { return easeWith(inner, ease::sineIn); }
ActionInterval* easeSineOut(ActionInterval* inner) { return easeWith(inner, ease::sineOut); }
ActionInterval* easeSineInOut(ActionInterval* inner) { return easeWith(inner, ease::sineInOut); }
ActionInterval* easeIn(ActionInterval* inner, float rate) {
    return easeWith(inner, [rate](float t) { return ease::in(t, rate); });
}

}  // namespace eng
