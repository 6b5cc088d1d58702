// Menus: a layer of buttons. Items show a normal, a pressed and a disabled image; a toggle item
// cycles through a set of items. The menu claims a touch only when it starts on an enabled item.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "eng/layer.h"

namespace eng {

class Touch;
class Event;
class EventListenerTouchOneByOne;

// --- Items ---

class MenuItem : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    MenuItem();
    /// A disabled item is not hit by touches and shows its disabled image, if it has one.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// The finger is on the item: it shows its pressed image.
    virtual void selected();
    /// The finger left the item (or was lifted).
    virtual void unselected();
    bool isSelected() const { return selected_; }
    /// Runs the call-back with this item as the sender.
    virtual void activate();
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    const Callback& callback() const { return callback_; }

    const char* kindName() const override { return "MenuItem"; }
    void dumpFields(std::vector<EventField>& out) const override;

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn by up to three image nodes, one shown at a time.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback cb);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback cb);

    /// The image nodes become children of the item; the content size follows the normal image.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    /// The image node currently shown.
    Node* shownImage() const;

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

    const char* kindName() const override { return "MenuItemSprite"; }
    void dumpFields(std::vector<EventField>& out) const override;

protected:
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback cb);
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// A sprite item from image files (loaded through Sprite::create).
class MenuItemImage : public MenuItemSprite {
public:
    /// nullptr when the normal image cannot be loaded.
    static MenuItemImage* create(const std::string& normalPath, const std::string& selectedPath, Callback cb);
    static MenuItemImage* create(const std::string& normalPath, const std::string& selectedPath,
                                 const std::string& disabledPath, Callback cb);
    const char* kindName() const override { return "MenuItemImage"; }
};

// A set of items shown one at a time; activating it moves to the next item, then runs the call-back.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* createWithCallback(Callback cb, const std::vector<MenuItem*>& items);
    static MenuItemToggle* createWithCallback(Callback cb, std::initializer_list<MenuItem*> items);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }
    int getSelectedIndex() const { return index_; }
    /// Shows item i; does not run the call-back. Out-of-range indices are ignored.
    void setSelectedIndex(int i);
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    const char* kindName() const override { return "MenuItemToggle"; }
    void dumpFields(std::vector<EventField>& out) const override;

private:
    std::vector<RefPtr<MenuItem>> items_;
    int index_ = -1;
};

// --- The menu ---

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);

    Menu();
    /// A disabled menu claims no touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The item the finger is on (nullptr while no touch is tracked).
    MenuItem* trackedItem() const { return tracked_.get(); }

    void onEnter() override;
    void onExit() override;
    const char* kindName() const override { return "Menu"; }

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    /// The topmost enabled, visible item under the touch, or nullptr.
    MenuItem* itemForTouch(Touch* touch);
    bool itemContains(MenuItem* item, Touch* touch) const;
    void ensureListener();

    bool enabled_ = true;
    RefPtr<MenuItem> tracked_;  // the item the touch began on
    bool trackedOn_ = false;    // whether the finger is still on it
    int touchId_ = -1;
};

}  // namespace eng
