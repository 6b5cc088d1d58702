// Timed actions on nodes. Actions are values composed like sentences:
//   node->runAction(sequence({scaleTo(0.2f, 0.0f, 1.0f), call([this] { open(); }), fadeOut(0.3f)}));
// Time is carried exactly: an action that finishes part-way through a frame hands the rest of the
// frame to whatever follows it, so long chains never drift.
#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "eng/base.h"

namespace eng {

class Node;
class SpriteFrame;

class Action : public Ref {
public:
    /// Binds the action to its node and takes start values from it.
    virtual void startWithTarget(Node* target);
    /// Advances by dt seconds; returns the part of dt left over after the action finished
    /// (0 while it still runs).
    virtual double advance(double dt) = 0;
    virtual bool isDone() const { return done_; }
    virtual void stop() { target_ = nullptr; }
    /// Seconds the action lasts (0 for instant actions; repeat-forever reports its inner duration).
    virtual double duration() const { return 0; }
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    bool done_ = false;
    int tag_ = -1;
};

/// Seconds rounded to the microsecond, so decimal cue times add up exactly.
double exactSeconds(float seconds);

// An action that runs over time; subclasses implement update(progress 0..1).
class ActionInterval : public Action {
public:
    explicit ActionInterval(double duration) : duration_(duration > 0 ? std::round(duration * 1e6) / 1e6 : 0.0) {}
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    double duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }
    /// Applies the state at progress t (0..1, easings may overshoot).
    virtual void update(float t) {}

protected:
    double duration_;
    double elapsed_ = 0;
    bool firstStep_ = true;
};

// An action that happens at once when its turn comes.
class ActionInstant : public Action {
public:
    double advance(double dt) override;
    virtual void execute() = 0;
};

// --- Builders: each returns a new action held by the autorelease pool ---
using ActionList = std::initializer_list<Action*>;

ActionInterval* moveTo(float d, Vec2 p);
ActionInterval* moveBy(float d, Vec2 delta);
ActionInterval* jumpTo(float d, Vec2 p, float height, int jumps);
/// n parabolic hops whose peaks are height above the line from start to start + delta.
ActionInterval* jumpBy(float d, Vec2 delta, float height, int jumps);
/// Cubic Bézier from the start, control points and end relative to the start.
ActionInterval* bezierBy(float d, Vec2 control1, Vec2 control2, Vec2 end);
ActionInterval* rotateBy(float d, float degrees);
ActionInterval* rotateTo(float d, float degrees);
ActionInterval* scaleTo(float d, float s);
ActionInterval* scaleTo(float d, float sx, float sy);
ActionInterval* scaleBy(float d, float s);
ActionInterval* fadeIn(float d);
ActionInterval* fadeOut(float d);
ActionInterval* fadeTo(float d, uint8_t opacity);
ActionInterval* tintTo(float d, Color3B c);
/// Progress displays only: percentage from the node's current value to `percent`.
ActionInterval* progressTo(float d, float percent);
ActionInterval* progressFromTo(float d, float from, float to);
ActionInterval* delay(float d);
/// Frame animation on a sprite: each frame shown for `perFrame` seconds.
ActionInterval* animate(const std::vector<SpriteFrame*>& frames, float perFrame, bool restoreOriginal = false);

Action* place(Vec2 p);
Action* show();
Action* hide();
Action* toggleVisibility();
Action* flipX(bool flipped);
Action* removeSelf();
Action* call(std::function<void()> fn);
Action* callN(std::function<void(Node*)> fn);

ActionInterval* sequence(ActionList actions);
ActionInterval* sequence(const std::vector<Action*>& actions);
ActionInterval* spawn(ActionList actions);
ActionInterval* spawn(const std::vector<Action*>& actions);
/// Runs the inner action `times` times, each from a fresh start.
ActionInterval* repeat(Action* inner, int times);
/// Runs forever (until the node's actions are stopped).
Action* repeatForever(Action* inner);

// --- Easings: progress 0..1 to 0..1, ending exactly at 1 ---
namespace ease {
float backIn(float t);
float backOut(float t);
float bounceOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float in(float t, float rate);
}  // namespace ease

ActionInterval* easeBackIn(ActionInterval* inner);
ActionInterval* easeBackOut(ActionInterval* inner);
ActionInterval* easeBounceOut(ActionInterval* inner);
ActionInterval* easeSineIn(ActionInterval* inner);
ActionInterval* easeSineOut(ActionInterval* inner);
ActionInterval* easeSineInOut(ActionInterval* inner);
ActionInterval* easeIn(ActionInterval* inner, float rate);
ActionInterval* easeWith(ActionInterval* inner, std::function<float(float)> curve);

}  // namespace eng
