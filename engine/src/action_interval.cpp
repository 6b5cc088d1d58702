// Interval actions and the composites (sequence, spawn, repeat) that carry time exactly.
#include <cmath>

#include "eng/actions.h"
#include "eng/node.h"
#include "eng/sprite.h"

namespace eng {

namespace {
// Frame sums of 1/60 land a hair short of round cue times; treat those as reached.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// Cue times are decimal seconds; a float such as 0.8f is 0.80000001, and a hundred of them
// in a chain would push a cue into the next frame. Durations are kept to the microsecond.
double exactSeconds(float seconds) { return seconds > 0 ? std::round(double(seconds) * 1e6) / 1e6 : 0.0; }

// Clears done_, so the same action can be run again; Repeat and RepeatForever restart their inner
// action this way.
void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
}

// Returns the part of dt left over after the end, which composites pass on to the next step. With
// a duration of 0.5 and 0.49 elapsed, a dt of 0.02 finishes the action and returns 0.01.
double ActionInterval::advance(double dt) {
    if (done_) return dt;
    // The start state is applied before any time counts, even when this dt covers the whole
    // duration. That update may lead to the action being stopped, hence the target check.
    if (firstStep_) {
        firstStep_ = false;
        update(0);
        if (!target_) return 0;
    }
    elapsed_ += dt;
    // A zero duration always ends here, so the division below never sees 0.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        update(1);
        done_ = true;
        // The epsilon can end the action slightly early, when elapsed_ is still below duration_;
        // the maximum keeps the leftover from going negative.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(float(elapsed_ / duration_));
    return 0;
}

namespace {

// --- Moves: relative, so several on one node add up ---

// Shared by the position actions: each applies the change of its own curve since its last
// step, so a move-by and a jump-by on one node both count.
class PositionCurve : public ActionInterval {
public:
    using ActionInterval::ActionInterval;
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        // begin comes after the base call because MoveTo and JumpTo read target_ in it, and before
        // the first offset because they set delta_ there.
        begin();
        start_ = previous_ = t->getPosition();
    }
    void update(float t) override {
        if (!target_) return;
        Vec2 now = target_->getPosition();
        // Whatever moved the node since the last step is added to the start. With a delta of 100
        // and the node left at 50, another action pushing it to 53 makes start_ 3, so t = 0.6
        // gives 63 rather than 60.
        start_ += now - previous_;
        Vec2 p = start_ + offset(t);
        target_->setPosition(p);
        previous_ = p;
    }

protected:
    virtual void begin() {}
    virtual Vec2 offset(float t) const = 0;
    Vec2 start_, previous_;
};

class MoveBy : public PositionCurve {
public:
    MoveBy(double d, Vec2 delta) : PositionCurve(d), delta_(delta) {}
    Vec2 offset(float t) const override { return delta_ * t; }

protected:
    Vec2 delta_;
};

// The delta is worked out at each start, not at creation, so the move begins wherever the node
// then is. Other moves running meanwhile still add up, so the node lands on end_ only if nothing
// else shifts it.
class MoveTo : public MoveBy {
public:
    MoveTo(double d, Vec2 end) : MoveBy(d, {}), end_(end) {}
    void begin() override { delta_ = end_ - target_->getPosition(); }

private:
    Vec2 end_;
};

class JumpBy : public PositionCurve {
public:
    JumpBy(double d, Vec2 delta, float h, int n) : PositionCurve(d), delta_(delta), height_(h), jumps_(n) {}
    // frac is the progress within the current hop, and 4 * frac * (1 - frac) rises from 0 to 1 and
    // back. With 2 jumps, t = 0.25 gives frac 0.5, the top of the first hop: height_ plus a
    // quarter of delta_.y.
    Vec2 offset(float t) const override {
        if (t == 1.0f) return delta_;
        double frac = std::fmod(double(t) * jumps_, 1.0);
        double y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
        return {delta_.x * t, float(y)};
    }

protected:
    Vec2 delta_;
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    JumpTo(double d, Vec2 end, float h, int n) : JumpBy(d, {}, h, n), end_(end) {}
    void begin() override { delta_ = end_ - target_->getPosition(); }

private:
    Vec2 end_;
};

class BezierBy : public PositionCurve {
public:
    BezierBy(double d, Vec2 c1, Vec2 c2, Vec2 end) : PositionCurve(d), c1_(c1), c2_(c2), end_(end) {}
    // A cubic Bezier curve whose first point is the start itself, offset zero, so its term drops
    // out. The control points and the end are therefore relative to the start. At t = 0.5 the
    // weights are 0.375, 0.375 and 0.125.
    Vec2 offset(float t) const override {
        if (t == 1.0f) return end_;
        float u = 1 - t;
        float b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        return c1_ * b1 + c2_ * b2 + end_ * b3;
    }

private:
    Vec2 c1_, c2_, end_;
};

class RotateBy : public ActionInterval {
public:
    RotateBy(double d, float angle) : ActionInterval(d), angle_(angle) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        begin();
        start_ = previous_ = t->getRotation();
    }
    void update(float t) override {
        if (!target_) return;
        // As with positions, turns made by others since the last step move the start, so several
        // rotations add up.
        start_ += target_->getRotation() - previous_;
        float r = t == 1.0f ? start_ + angle_ : start_ + angle_ * t;
        target_->setRotation(r);
        previous_ = r;
    }

protected:
    virtual void begin() {}
    float angle_;
    float start_ = 0, previous_ = 0;
};

class RotateTo : public RotateBy {
public:
    RotateTo(double d, float end) : RotateBy(d, 0), end_(end) {}
    // Turns the shorter way round: from 10 to 350 the difference of 340 becomes -20, and from 350
    // to 10 the -340 becomes 20. A half turn keeps its sign.
    void begin() override {
        float diff = std::fmod(end_ - target_->getRotation(), 360.0f);
        if (diff > 180) diff -= 360;
        if (diff < -180) diff += 360;
        angle_ = diff;
    }

private:
    float end_;
};

// --- Absolute changes ---

class ScaleTo : public ActionInterval {
public:
    ScaleTo(double d, float sx, float sy, bool relative = false)
        : ActionInterval(d), endX_(sx), endY_(sy), relative_(relative) {}
    // The start scale is read here, so a relative scale multiplies what the node has when its turn
    // comes: from 2 by 1.5 the end is 3 and dx_ is 1.
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        x0_ = t->getScaleX();
        y0_ = t->getScaleY();
        dx_ = (relative_ ? x0_ * endX_ : endX_) - x0_;
        dy_ = (relative_ ? y0_ * endY_ : endY_) - y0_;
    }
    // Each step overwrites the scale from x0_ and y0_, so a change made by someone else meanwhile
    // is lost, unlike with the moves.
    void update(float t) override {
        if (!target_) return;
        if (t == 1.0f) target_->setScale(x0_ + dx_, y0_ + dy_);
        else target_->setScale(x0_ + dx_ * t, y0_ + dy_ * t);
    }

private:
    float endX_, endY_;
    bool relative_;
    float x0_ = 1, y0_ = 1, dx_ = 0, dy_ = 0;
};

class FadeTo : public ActionInterval {
public:
    FadeTo(double d, uint8_t to) : ActionInterval(d), to_(to) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        from_ = t->getOpacity();
    }
    void update(float t) override {
        if (!target_) return;
        float v = from_ + (float(to_) - from_) * t;
        // Eased progress can leave 0..1: fading from 255 to 0 at t = 1.088 gives about -22.
        // Without the clamp the cast to uint8_t could not hold it.
        target_->setOpacity(uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))));
    }

private:
    uint8_t to_;
    float from_ = 255;
};

class TintTo : public ActionInterval {
public:
    TintTo(double d, Color3B to) : ActionInterval(d), to_(to) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        from_ = t->getColor();
    }
    void update(float t) override {
        if (!target_) return;
        // Each channel is mixed on its own and clamped for the same reason as in FadeTo.
        auto mix = [t](uint8_t a, uint8_t b) {
            return uint8_t(std::lround(std::clamp(a + (float(b) - a) * t, 0.0f, 255.0f)));
        };
        target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
    }

private:
    Color3B to_, from_;
};

// Only the inherited clock matters here: it holds back the next step of a sequence and hands on
// the time left over.
class DelayTime : public ActionInterval {
public:
    explicit DelayTime(double d) : ActionInterval(d) {}
};

class Animate : public ActionInterval {
public:
    Animate(const std::vector<SpriteFrame*>& frames, float perFrame, bool restore)
        : ActionInterval(perFrame * frames.size()), restore_(restore) {
        // The references keep the frames alive as long as the animation, whatever the caller does
        // with its vector.
        for (SpriteFrame* f : frames) frames_.emplace_back(f);
    }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        auto* s = dynamic_cast<Sprite*>(t);
        // Remembers the picture shown at the start, for stop to put back. A target that is no
        // Sprite, or has no texture, leaves original_ as it was.
        if (s && s->getTexture()) original_ = SpriteFrame::createWithTexture(s->getTexture(), s->getTextureRect());
        // No frame has index -1, so the first update always sets one, even on a second run.
        shown_ = -1;
    }
    void update(float t) override {
        auto* s = dynamic_cast<Sprite*>(target_);
        if (!s || frames_.empty()) return;
        int n = int(frames_.size());
        // Each frame gets an equal share of the progress: with 4 frames t = 0.6 gives index 2. At
        // t = 1 the product is n, one past the end, hence the minimum.
        int i = std::min(n - 1, int(t * n));
        if (i != shown_) {
            s->setSpriteFrame(frames_[i].get());
            shown_ = i;
        }
    }
    void stop() override {
        // This must come before the base stop, while target_ still names the sprite.
        if (restore_ && original_)
            if (auto* s = dynamic_cast<Sprite*>(target_)) s->setSpriteFrame(original_.get());
        ActionInterval::stop();
    }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    RefPtr<SpriteFrame> original_;
    bool restore_;
    int shown_ = -1;
};

// --- Composites ---

class Sequence : public ActionInterval {
public:
    // Null steps are skipped, so a caller may leave holes in the list; the duration is the sum of
    // the others.
    explicit Sequence(const std::vector<Action*>& steps) : ActionInterval(0) {
        double d = 0;
        for (Action* a : steps)
            if (a) {
                steps_.emplace_back(a);
                d += a->duration();
            }
        duration_ = d;
    }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        index_ = 0;
        started_ = false;
    }
    // Runs steps until one is unfinished, passing each step's leftover time to the next. If a
    // delay ends 0.01 into this dt's surplus, the following move starts in the same frame with
    // 0.01 already counted, so long chains don't drift. Instant steps return all they are given
    // and several can run in one call.
    double advance(double dt) override {
        if (done_) return dt;
        double left = dt;
        elapsed_ += dt;
        while (index_ < steps_.size()) {
            Action* a = steps_[index_].get();
            if (!started_) {
                // A step is started only when its turn comes, so a MoveTo reads the position its
                // predecessors left.
                a->startWithTarget(target_);
                started_ = true;
            }
            left = a->advance(left);
            // A step's call-back may have stopped this sequence (the node's actions were stopped).
            if (!target_) return 0;
            if (!a->isDone()) return 0;
            a->stop();
            ++index_;
            started_ = false;
        }
        done_ = true;
        return left;
    }
    void stop() override {
        // Only the step under way needs stopping: finished ones were stopped in advance, which
        // also cleared started_.
        if (started_ && index_ < steps_.size()) steps_[index_]->stop();
        ActionInterval::stop();
    }

private:
    std::vector<RefPtr<Action>> steps_;
    size_t index_ = 0;
    bool started_ = false;
};

// Runs its parts side by side and lasts as long as the longest. Null parts are skipped.
class Spawn : public ActionInterval {
public:
    explicit Spawn(const std::vector<Action*>& parts) : ActionInterval(0) {
        double d = 0;
        for (Action* a : parts)
            if (a) {
                parts_.emplace_back(a);
                d = std::max(d, a->duration());
            }
        duration_ = d;
    }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        for (auto& p : parts_) p->startWithTarget(t);
    }
    double advance(double dt) override {
        if (done_) return dt;
        elapsed_ += dt;
        bool all = true;
        double left = dt;
        // Every unfinished part gets the full dt, and the smallest leftover among those ending in
        // this frame is passed on. If two end with 0.04 and 0.01 to spare, the spawn ended with
        // the later one and returns 0.01. Parts finished in earlier frames have no say.
        for (auto& p : parts_) {
            if (p->isDone()) continue;
            double l = p->advance(dt);
            if (!target_) return 0;
            if (p->isDone()) {
                p->stop();
                left = std::min(left, l);
            } else {
                all = false;
            }
        }
        if (!all) return 0;
        done_ = true;
        return left;
    }
    void stop() override {
        // Finished parts were already stopped in advance, so they are passed over.
        for (auto& p : parts_)
            if (!p->isDone()) p->stop();
        ActionInterval::stop();
    }

private:
    std::vector<RefPtr<Action>> parts_;
};

class Repeat : public ActionInterval {
public:
    // A negative count is treated as 0: the duration is 0 and advance finishes at once with all
    // its time left.
    Repeat(Action* inner, int times) : ActionInterval(inner->duration() * std::max(0, times)), inner_(inner), times_(times) {}
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        count_ = 0;
        started_ = false;
    }
    double advance(double dt) override {
        if (done_) return dt;
        double left = dt;
        while (count_ < times_) {
            if (!started_) {
                inner_->startWithTarget(target_);
                started_ = true;
            }
            // The leftover of one round goes into the next, so a dt longer than a round runs
            // several rounds in one call.
            left = inner_->advance(left);
            if (!target_) return 0;
            if (!inner_->isDone()) return 0;
            inner_->stop();
            ++count_;
            started_ = false;
        }
        done_ = true;
        return left;
    }
    void stop() override {
        if (started_) inner_->stop();
        ActionInterval::stop();
    }

private:
    RefPtr<Action> inner_;
    int times_;
    int count_ = 0;
    bool started_ = false;
};

// Never sets done_, so in a sequence no later step gets its turn, and a spawn holding it never
// ends. Only stop ends it.
class RepeatForever : public Action {
public:
    explicit RepeatForever(Action* inner) : inner_(inner) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        started_ = false;
    }
    double advance(double dt) override {
        double left = dt;
        // An inner action that takes no time runs once a frame rather than spinning forever.
        for (int guard = 0; guard < 1000; ++guard) {
            if (!started_) {
                inner_->startWithTarget(target_);
                started_ = true;
            }
            left = inner_->advance(left);
            if (!target_ || !inner_->isDone()) return 0;
            inner_->stop();
            started_ = false;
            // Tested after the round has run, so a round without duration still happens once in
            // each frame.
            if (inner_->duration() <= 0) return 0;
        }
        // Reached only after 1000 rounds in one call; the time still left is dropped.
        return 0;
    }
    // The length of one round, which is what an enclosing Sequence or Spawn adds to its own
    // duration.
    double duration() const override { return inner_->duration(); }
    void stop() override {
        if (started_) inner_->stop();
        Action::stop();
    }

private:
    RefPtr<Action> inner_;
    bool started_ = false;
};

template <class T, class... Args>
T* build(Args&&... args) {
    return make<T>(std::forward<Args>(args)...);
}

}  // namespace

ActionInterval* moveTo(float d, Vec2 p) { return build<MoveTo>(d, p); }
ActionInterval* moveBy(float d, Vec2 delta) { return build<MoveBy>(d, delta); }
ActionInterval* jumpTo(float d, Vec2 p, float height, int jumps) { return build<JumpTo>(d, p, height, jumps); }
ActionInterval* jumpBy(float d, Vec2 delta, float height, int jumps) { return build<JumpBy>(d, delta, height, jumps); }
ActionInterval* bezierBy(float d, Vec2 c1, Vec2 c2, Vec2 end) { return build<BezierBy>(d, c1, c2, end); }
ActionInterval* rotateBy(float d, float degrees) { return build<RotateBy>(d, degrees); }
ActionInterval* rotateTo(float d, float degrees) { return build<RotateTo>(d, degrees); }
ActionInterval* scaleTo(float d, float s) { return build<ScaleTo>(d, s, s); }
ActionInterval* scaleTo(float d, float sx, float sy) { return build<ScaleTo>(d, sx, sy); }
ActionInterval* scaleBy(float d, float s) { return build<ScaleTo>(d, s, s, true); }
ActionInterval* fadeIn(float d) { return build<FadeTo>(d, uint8_t(255)); }
ActionInterval* fadeOut(float d) { return build<FadeTo>(d, uint8_t(0)); }
ActionInterval* fadeTo(float d, uint8_t opacity) { return build<FadeTo>(d, opacity); }
ActionInterval* tintTo(float d, Color3B c) { return build<TintTo>(d, c); }
ActionInterval* delay(float d) { return build<DelayTime>(d); }
ActionInterval* animate(const std::vector<SpriteFrame*>& frames, float perFrame, bool restoreOriginal) {
    return build<Animate>(frames, perFrame, restoreOriginal);
}
ActionInterval* sequence(ActionList actions) { return build<Sequence>(std::vector<Action*>(actions)); }
ActionInterval* sequence(const std::vector<Action*>& actions) { return build<Sequence>(actions); }
ActionInterval* spawn(ActionList actions) { return build<Spawn>(std::vector<Action*>(actions)); }
ActionInterval* spawn(const std::vector<Action*>& actions) { return build<Spawn>(actions); }
ActionInterval* repeat(Action* inner, int times) { return build<Repeat>(inner, times); }
Action* repeatForever(Action* inner) { return build<RepeatForever>(inner); }

}  // namespace eng
