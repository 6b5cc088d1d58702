// Instant actions: they happen in the frame their turn comes.
#include "eng/actions.h"
#include "eng/node.h"
#include "eng/sprite.h"

namespace eng {

// Runs the action's effect once, on its first advance, and hands the whole dt back because no time
// was used. The factories below wrap their work in a Lambda, which calls it with the target. done_
// is set before execute, so a call-back that reaches this action again can't run it twice.
double ActionInstant::advance(double dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

namespace {

class Lambda : public ActionInstant {
public:
    explicit Lambda(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void execute() override {
        if (target_ && fn_) {
            // Keep the function alive: it may stop this very action.
            auto fn = fn_;
            fn(target_);
        }
    }

private:
    std::function<void(Node*)> fn_;
};

}  // namespace

Action* place(Vec2 p) {
    return make<Lambda>([p](Node* n) { n->setPosition(p); });
}
Action* show() {
    return make<Lambda>([](Node* n) { n->setVisible(true); });
}
Action* hide() {
    return make<Lambda>([](Node* n) { n->setVisible(false); });
}
Action* toggleVisibility() {
    return make<Lambda>([](Node* n) { n->setVisible(!n->isVisible()); });
}
Action* flipX(bool flipped) {
    return make<Lambda>([flipped](Node* n) {
        // On a node that is not a Sprite this does nothing.
        if (auto* s = dynamic_cast<Sprite*>(n)) s->setFlippedX(flipped);
    });
}
Action* removeSelf() {
    return make<Lambda>([](Node* n) { n->removeFromParent(); });
}
Action* call(std::function<void()> fn) {
    return make<Lambda>([fn = std::move(fn)](Node*) {
        // Lambda sees only this wrapper, which is never empty, so fn is tested here.
        if (fn) fn();
    });
}
Action* callN(std::function<void(Node*)> fn) { return make<Lambda>(std::move(fn)); }

}  // namespace eng
