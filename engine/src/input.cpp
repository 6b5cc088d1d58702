/*
 * Routes touches and keys to the listeners on nodes of the running scene. A new touch or a key
 * event collects the listeners in draw order and walks them backwards, so the topmost is asked
 * first. A touch claimed in touchBegan is kept in active_ under its id, and its moves, end or
 * cancel go to the claimants alone. Handlers may change the scene while they run, so the loops
 * work on lists of their own and check again that a listener is still on its node.
 */
#include "eng/input.h"

#include <algorithm>

#include "eng/director.h"
#include "eng/layer.h"
#include "eng/node.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return make<EventListenerTouchOneByOne>(); }
EventListenerKeyboard* EventListenerKeyboard::create() { return make<EventListenerKeyboard>(); }

InputDispatcher& InputDispatcher::get() {
    static InputDispatcher d;
    return d;
}

namespace {
// Follows the order of drawing: children with negative z, the node itself, then the other
// children. A node with children at z -1 and 0 gives child -1, node, child 0, which the caller
// reverses. A node that is not running is left out with its whole subtree.
void collect(Node* n, EventListener::Type type, std::vector<std::pair<EventListener*, Node*>>& out) {
    if (!n->isRunning()) return;
    const auto& kids = n->getSortedChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collect(kids[i], type, out);
    for (auto& l : n->eventListeners())
        if (l->type == type) out.push_back({l.get(), n});
    for (; i < kids.size(); ++i) collect(kids[i], type, out);
}
}  // namespace

// Listeners of the running scene, topmost drawn first.
std::vector<InputDispatcher::Claim> InputDispatcher::listenersInPriorityOrder(EventListener::Type type) {
    std::vector<Claim> result;
    Scene* scene = Director::get().getRunningScene();
    if (!scene) return result;
    std::vector<std::pair<EventListener*, Node*>> drawOrder;
    collect(scene, type, drawOrder);
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) result.push_back({it->first, it->second});
    return result;
}

// The pointer leads into active_, so it holds only until that vector next changes.
InputDispatcher::ActiveTouch* InputDispatcher::find(int id) {
    for (auto& t : active_)
        if (t.touch.id == id) return &t;
    return nullptr;
}

void InputDispatcher::touchBegan(int id, Vec2 designPoint, Vec2 viewPoint) {
    if (blocked_) return;
    // A finger that goes down again without having lifted ends its old touch first.
    if (find(id)) touchEnded(id, designPoint, viewPoint);
    ActiveTouch at;
    at.touch.id = id;
    at.touch.location = at.touch.previous = at.touch.start = designPoint;
    at.touch.view = viewPoint;
    for (Claim& c : listenersInPriorityOrder(EventListener::Type::TouchOneByOne)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(c.listener.get());
        // A handler called earlier in this loop may have disabled or detached this listener.
        if (!l->enabled || !l->onTouchBegan || l->node != c.node.get()) continue;
        Event ev;
        if (l->onTouchBegan(&at.touch, &ev)) {
            at.claims.push_back(c);
            // Swallowing counts only for a listener that claimed the touch, while ev.stopped ends
            // the walk either way.
            if (l->swallow) break;
        }
        if (ev.stopped) break;
    }
    // A touch nobody claimed is not stored, so its later moves and end find no entry and are
    // ignored.
    if (!at.claims.empty()) active_.push_back(std::move(at));
}

void InputDispatcher::touchMoved(int id, Vec2 designPoint, Vec2 viewPoint) {
    if (blocked_) return;
    ActiveTouch* at = find(id);
    if (!at) return;
    at->touch.previous = at->touch.location;
    at->touch.location = designPoint;
    at->touch.view = viewPoint;
    // Copies, because a handler may begin or end touches and so move or remove the entry that at
    // points to.
    Touch touch = at->touch;
    std::vector<Claim> claims = at->claims;
    for (Claim& c : claims) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(c.listener.get());
        if (l->node != c.node.get() || !c.node->isRunning() || !l->onTouchMoved) continue;
        Event ev;
        l->onTouchMoved(&touch, &ev);
    }
}

void InputDispatcher::touchEnded(int id, Vec2 designPoint, Vec2 viewPoint) {
    auto it = std::find_if(active_.begin(), active_.end(), [id](const ActiveTouch& t) { return t.touch.id == id; });
    if (it == active_.end()) return;
    // Taken out before any handler runs, so a handler that calls back into the dispatcher no
    // longer finds this touch. The entry goes even while input is blocked, but then no handler is
    // called.
    ActiveTouch at = std::move(*it);
    active_.erase(it);
    if (blocked_) return;
    at.touch.previous = at.touch.location;
    at.touch.location = designPoint;
    at.touch.view = viewPoint;
    for (Claim& c : at.claims) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(c.listener.get());
        if (l->node != c.node.get() || !c.node->isRunning() || !l->onTouchEnded) continue;
        Event ev;
        l->onTouchEnded(&at.touch, &ev);
    }
}

// Unlike an end, a cancel is delivered while input is blocked and to nodes that no longer run. A
// listener without onTouchCancelled gets onTouchEnded instead.
void InputDispatcher::touchCancelled(int id) {
    auto it = std::find_if(active_.begin(), active_.end(), [id](const ActiveTouch& t) { return t.touch.id == id; });
    if (it == active_.end()) return;
    ActiveTouch at = std::move(*it);
    active_.erase(it);
    for (Claim& c : at.claims) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(c.listener.get());
        if (l->node != c.node.get()) continue;
        Event ev;
        if (l->onTouchCancelled) l->onTouchCancelled(&at.touch, &ev);
        else if (l->onTouchEnded) l->onTouchEnded(&at.touch, &ev);
    }
}

void InputDispatcher::keyPressed(KeyCode key) {
    if (blocked_) return;
    // Keys have no claims: the list is built anew for each event, so a release can reach other
    // listeners than its press did.
    for (Claim& c : listenersInPriorityOrder(EventListener::Type::Keyboard)) {
        auto* l = static_cast<EventListenerKeyboard*>(c.listener.get());
        if (!l->enabled || !l->onKeyPressed || l->node != c.node.get()) continue;
        Event ev;
        l->onKeyPressed(key, &ev);
        if (ev.stopped) break;
    }
}

void InputDispatcher::keyReleased(KeyCode key) {
    if (blocked_) return;
    for (Claim& c : listenersInPriorityOrder(EventListener::Type::Keyboard)) {
        auto* l = static_cast<EventListenerKeyboard*>(c.listener.get());
        if (!l->enabled || !l->onKeyReleased || l->node != c.node.get()) continue;
        Event ev;
        l->onKeyReleased(key, &ev);
        if (ev.stopped) break;
    }
}

// Forgets the touches in progress without telling their claimants.
void InputDispatcher::reset() { active_.clear(); }

}  // namespace eng
