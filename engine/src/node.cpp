/*
 * Keeps a tree of reference-counted nodes and ties it to timers, actions, transforms and drawing.
 * A parent holds one reference on each child, while parent_ is a plain pointer back. Timers and
 * actions live in the shared Scheduler under the node's address: onEnter resumes them, onExit
 * pauses them, and cleanup or the destructor removes them. Changes to the drawing order only set a
 * flag on the parent, and visit sorts before it draws.
 */
#include "eng/node.h"

#include <algorithm>
#include <cmath>

#include "eng/actions.h"
#include "eng/input.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"

namespace eng {

namespace {
unsigned nextArrival = 0;
constexpr float kPi = 3.14159265358979f;
}  // namespace

Node::~Node() {
    Scheduler::get().removeAllActionsFromTarget(this);
    Scheduler::get().unscheduleAllForTarget(this);
    for (Node* c : children_) {
        // The child may live on through another reference, so its link to this dying parent goes
        // first.
        c->parent_ = nullptr;
        c->release();
    }
}

// --- Tree ---

void Node::addChild(Node* child, int localZOrder) {
    if (!child || child->parent_) {
        log("addChild: child is null or already has a parent");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->zOrder_ = localZOrder;
    child->arrival_ = ++nextArrival;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last, so the child's onEnter already finds its parent and its place in the tree. Under
    // a parent that is not running, the child enters later, together with the parent.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Exit and cleanup run while the child still has its parent; release comes last because it may
    // free the child. Without cleanup, timers and actions stay paused until the child enters
    // again.
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(it);
    child->release();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this, true);
}

void Node::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back(), true);
}

// Looks at direct children only, and the first match wins. With equal tags the answer can change:
// if z 5 was added before z 0, the first is found until visit sorts, then the second.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == zOrder_) return;
    zOrder_ = z;
    // A node whose z changes goes after its new z peers, as a fresh arrival would.
    arrival_ = ++nextArrival;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::sortChildren() {
    if (!childrenDirty_) return;
    // Arrivals 1, 2, 3 at equal z draw in that order. If the first moves to z 1 and back, its
    // arrival becomes 5 and it draws last.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// --- Spaces ---

Affine Node::nodeToParentTransform() const {
    float rad = -rotation_ * kPi / 180.0f;  // clockwise in a y-up space
    float cs = std::cos(rad), sn = std::sin(rad);
    Vec2 ap = ignoreAnchor_ ? Vec2() : Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    // Example at scale 1: content 100 x 50, anchor (0.5, 0.5), position (200, 100), rotation 90.
    // Then cs is 0, sn is -1, ap is (50, 25), and the translation is (200 - 25, 100 + 50) = (175,
    // 150).
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Place the anchor point of the content at position.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // The parent goes on the left so that its transform applies after the child's.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- Attributes ---

void Node::setAttribute(const std::string& key, const std::string& value) {
    for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
        if (it->first != key) continue;
        if (value.empty())
            attributes_.erase(it);
        else
            it->second = value;
        // Leave at once: an erase has made the iterator invalid.
        return;
    }
    if (!value.empty()) attributes_.emplace_back(key, value);
}

const std::string& Node::getAttribute(const std::string& key) const {
    static const std::string none;
    for (const auto& [k, v] : attributes_)
        if (k == key) return v;
    return none;
}

// --- Actions ---

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // A node that is not running passes true here and in the timer calls, so the work waits for
    // resumeTarget in onEnter.
    Scheduler::get().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Scheduler::get().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Scheduler::get().removeAction(action); }
void Node::stopActionByTag(int tag) { Scheduler::get().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return Scheduler::get().getActionByTag(tag, const_cast<Node*>(this)); }
int Node::getNumberOfRunningActions() const {
    return Scheduler::get().numberOfRunningActions(const_cast<Node*>(this));
}

// --- Timers ---

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key, int repeat,
                    float delay) {
    Scheduler::get().schedule(std::move(fn), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    Scheduler::get().schedule(std::move(fn), this, key, 0, 0, delay, !running_);
}

void Node::unschedule(const std::string& key) { Scheduler::get().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return Scheduler::get().isScheduled(key, const_cast<Node*>(this)); }
void Node::unscheduleAllCallbacks() { Scheduler::get().unscheduleAllForTarget(this); }
void Node::scheduleUpdate() { Scheduler::get().scheduleUpdate(this, !running_); }
void Node::unscheduleUpdate() { Scheduler::get().unscheduleUpdate(this); }

// --- Life ---

void Node::onEnter() {
    // Set before the loop below, so a child added during it enters at once through addChild.
    running_ = true;
    Scheduler::get().resumeTarget(this);
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    // Skips children that were removed meanwhile and those already running.
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    Scheduler::get().pauseTarget(this);
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->running_) c->onExit();
}

void Node::cleanup() {
    // Goes beyond onExit: timers, actions and listeners are dropped for the whole subtree and do
    // not come back with onEnter. The links between parent and children stay.
    Scheduler::get().removeAllActionsFromTarget(this);
    Scheduler::get().unscheduleAllForTarget(this);
    removeEventListeners();
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids) c->cleanup();
}

void Node::addEventListener(EventListener* listener) {
    if (!listener) return;
    listener->node = this;
    listeners_.emplace_back(listener);
}

void Node::removeEventListeners() {
    for (auto& l : listeners_) l->node = nullptr;
    listeners_.clear();
}

// --- Drawing ---

void Node::visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    sortChildren();
    Affine world = parentToWorld * nodeToParentTransform();
    // Opacity 200 under a parent's 128 gives 200 * 128 / 255 = 100.
    uint8_t shown = parentOpacity == 255 ? opacity_ : uint8_t(opacity_ * parentOpacity / 255);
    // Without cascade the children still fade with the opacity passed in from above, just not with
    // this node's own.
    uint8_t forChildren = cascadeOpacity_ ? shown : parentOpacity;
    // Hold the children: drawing never changes the tree, but keep the loop safe all the same.
    size_t i = 0;
    // The sort has put negative z first; those draw behind this node, the rest in front, with i
    // carried over between the loops.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(r, world, forChildren);
    draw(r, world, shown);
    for (; i < children_.size(); ++i) children_[i]->visit(r, world, forChildren);
}

void Node::dumpFields(std::vector<EventField>&) const {}

}  // namespace eng
