// The scene graph's node: transform, opacity and tint, children in z-order, actions and timers.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "eng/base.h"
#include "eng/event_log.h"
#include "eng/input.h"

namespace eng {

class Action;
class Renderer;

class Node : public Ref {
public:
    static Node* create() { return make<Node>(); }
    Node() = default;
    ~Node() override;

    // --- Tree ---
    /// Adds a child; equal z draws in the order added. The parent keeps the child alive.
    virtual void addChild(Node* child, int localZOrder = 0);
    void addChild(Node* child, int localZOrder, int tag);
    /// Removes a child; with cleanup its actions and timers stop.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeAllChildren();
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    /// Children in drawing order (z, then order added).
    const std::vector<Node*>& getSortedChildren() { sortChildren(); return children_; }
    Node* getParent() const { return parent_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }

    // --- Transform ---
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Degrees, clockwise.
    void setRotation(float deg) { rotation_ = deg; }
    float getRotation() const { return rotation_; }
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

    // --- Look ---
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    /// When on, this node's opacity multiplies its children's.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    /// A named text the node carries for dumps and tools (an app may mark what a node stands
    /// for); each attribute appears in the node's dump as "key": value. An empty value removes it.
    void setAttribute(const std::string& key, const std::string& value);
    /// The attribute's value, or "" when the node has none by that key.
    const std::string& getAttribute(const std::string& key) const;
    const std::vector<std::pair<std::string, std::string>>& getAttributes() const { return attributes_; }

    // --- Spaces ---
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    /// Axis-aligned box of the content in the parent's space, including scale and rotation.
    Rect getBoundingBox() const;
    /// The same box in world (design) space.
    Rect getWorldBoundingBox() const;

    // --- Actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // --- Timers ---
    /// Calls fn every interval seconds (first one interval from now); repeat < 0 means forever,
    /// otherwise fn runs repeat + 1 times. A key identifies the timer for unschedule.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key, int repeat = -1,
                  float delay = -1);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    /// Calls update(dt) every frame until unscheduleUpdate.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}

    // --- Life in the running scene ---
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    /// Stops actions, timers and listeners of this node and its children.
    virtual void cleanup();

    // --- Input listeners bound to this node (scene-graph priority) ---
    void addEventListener(EventListener* listener);
    void removeEventListeners();
    const std::vector<RefPtr<EventListener>>& eventListeners() const { return listeners_; }

    // --- Drawing ---
    /// Draws this node and its children; children with negative z draw before it.
    virtual void visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity);
    /// Draws this node's own content with its world transform.
    virtual void draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) {}

    // --- Dump ---
    virtual const char* kindName() const { return "Node"; }
    /// Appends the node's own fields for the runner's dump.
    virtual void dumpFields(std::vector<EventField>& out) const;

    /// Stable ordering key within equal z.
    unsigned orderOfArrival() const { return arrival_; }

protected:
    void sortChildren();

    Vec2 position_;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool visible_ = true;
    int tag_ = -1;
    std::string name_;
    std::vector<std::pair<std::string, std::string>> attributes_;

private:
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool childrenDirty_ = false;
    int zOrder_ = 0;
    unsigned arrival_ = 0;
    bool running_ = false;
    std::vector<RefPtr<EventListener>> listeners_;
};

}  // namespace eng
