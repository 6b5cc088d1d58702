// Touch and key input: listeners bound to nodes, dispatched topmost-drawn first.
#pragma once

#include <functional>
#include <vector>

#include "eng/base.h"

namespace eng {

class Node;

class Touch {
public:
    int id = 0;
    /// Design-space location (origin bottom left).
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previous; }
    Vec2 getStartLocation() const { return start; }
    /// Window-pixel location (origin top left).
    Vec2 getLocationInView() const { return view; }
    Vec2 getDelta() const { return location - previous; }

    Vec2 location, previous, start, view;
};

class Event {
public:
    void stopPropagation() { stopped = true; }
    bool stopped = false;
};

enum class KeyCode : int {
    NONE = 0,
    BACK = 6,  // the device back key; Escape and Backspace on a desktop keyboard
    ENTER = 35,
    SPACE = 59,
    OTHER = 1000,
};

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };
    explicit EventListener(Type t) : type(t) {}
    const Type type;
    bool enabled = true;
    Node* node = nullptr;  // the node whose drawing order gives the priority
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    /// Return true to claim the touch; a claimed touch's moves and end come here.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow = s; }
    bool swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

// Delivers input to the listeners of the running scene.
class InputDispatcher {
public:
    static InputDispatcher& get();
    void touchBegan(int id, Vec2 designPoint, Vec2 viewPoint);
    void touchMoved(int id, Vec2 designPoint, Vec2 viewPoint);
    void touchEnded(int id, Vec2 designPoint, Vec2 viewPoint);
    void touchCancelled(int id);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    /// While blocked (a fade between screens), nothing reaches any listener.
    void setBlocked(bool b) { blocked_ = b; }
    bool isBlocked() const { return blocked_; }
    /// Forget claimed touches (the scene they belonged to is gone).
    void reset();
    bool hasActiveTouch() const { return !active_.empty(); }

private:
    struct Claim {
        RefPtr<EventListener> listener;
        RefPtr<Node> node;
    };
    struct ActiveTouch {
        Touch touch;
        std::vector<Claim> claims;
    };
    std::vector<ActiveTouch> active_;
    bool blocked_ = false;
    ActiveTouch* find(int id);
    std::vector<Claim> listenersInPriorityOrder(EventListener::Type type);
};

}  // namespace eng
