/*
 * Implements menu items and the menu layer that turns touches into highlights and activations.
 * Menu listens for touches, finds the topmost item under a new one and tracks that item until the
 * touch ends, is cancelled or the menu leaves the scene. On the way it calls selected and
 * unselected, and activate when the finger lifts on the item. Items react by changing what they
 * show: MenuItemSprite makes one of up to three child images visible, and MenuItemToggle keeps a
 * list of items with one of them as its child.
 */
#include "eng/menu.h"

#include "eng/director.h"
#include "eng/input.h"
#include "eng/sprite.h"

namespace eng {

namespace {

// A node counts as shown only when it and every ancestor are visible.
bool shownInTree(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// An image that is null, is not a sprite or has no texture gives an empty path.
std::string imagePath(const Node* image) {
    auto* sprite = dynamic_cast<const Sprite*>(image);
    if (sprite && sprite->getTexture()) return sprite->getTexture()->path();
    return "";
}

}  // namespace

// --- MenuItem ---

MenuItem::MenuItem() {
    anchor_ = {0.5f, 0.5f};
    cascadeOpacity_ = true;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}
void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The call-back may drop the last hold on this item (a screen removing its menu).
    RefPtr<MenuItem> hold(this);
    // The copy is what runs, so the function stays alive even if callback_ is replaced during the
    // call.
    Callback cb = callback_;
    cb(this);
}

void MenuItem::dumpFields(std::vector<EventField>& out) const {
    out.push_back(field("enabled", enabled_));
}

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback cb) {
    return create(normal, selected, nullptr, std::move(cb));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
    auto* item = make<MenuItemSprite>();
    item->initWithImages(normal, selected, disabled, std::move(cb));
    return item;
}

// The call-back and the images are set in any case; the result only tells whether a normal image
// was given.
bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback cb) {
    callback_ = std::move(cb);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return normal != nullptr;
}

// slot refers to one of the item's own image pointers, so the old image is detached and the new
// one recorded in one place. A null image just empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // Using one node for two images ends here as well: the second time it already has this
        // item as its parent. That slot then stays empty and shownImage falls back to the normal
        // image.
        if (image->getParent()) {
            log("MenuItemSprite: image already has a parent");
            slot = nullptr;
            return;
        }
        // With anchor and position at zero all images start at the item's origin and lie over one
        // another.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // The normal image alone decides the item's size; the other images do not change it.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImagesVisibility();
}

// A disabled item shows its disabled image if it has one, otherwise the normal image, even while
// selected_ is set. An enabled item that is selected but has no selected image also shows the
// normal one.
Node* MenuItemSprite::shownImage() const {
    if (!enabled_ && disabled_) return disabled_;
    if (enabled_ && selected_ && selectedImage_) return selectedImage_;
    return normal_;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = shownImage();
    for (Node* img : {normal_, selectedImage_, disabled_})
        if (img) img->setVisible(img == shown);
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The base class goes first, because shownImage reads the flag it sets.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::dumpFields(std::vector<EventField>& out) const {
    MenuItem::dumpFields(out);
    out.push_back(field("image", imagePath(shownImage())));
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(const std::string& normalPath, const std::string& selectedPath,
                                     Callback cb) {
    return create(normalPath, selectedPath, "", std::move(cb));
}

// Only the normal picture is required. If one of the others is not given or gives no sprite, its
// slot stays empty and the normal picture is shown in that state.
MenuItemImage* MenuItemImage::create(const std::string& normalPath, const std::string& selectedPath,
                                     const std::string& disabledPath, Callback cb) {
    Sprite* normal = Sprite::create(normalPath);
    if (!normal) {
        log("MenuItemImage: cannot load %s", normalPath.c_str());
        return nullptr;
    }
    Sprite* selected = selectedPath.empty() ? nullptr : Sprite::create(selectedPath);
    Sprite* disabled = disabledPath.empty() ? nullptr : Sprite::create(disabledPath);
    auto* item = make<MenuItemImage>();
    item->initWithImages(normal, selected, disabled, std::move(cb));
    return item;
}

// --- MenuItemToggle ---

MenuItemToggle* MenuItemToggle::createWithCallback(Callback cb, const std::vector<MenuItem*>& items) {
    auto* toggle = make<MenuItemToggle>();
    toggle->callback_ = std::move(cb);
    for (MenuItem* item : items) toggle->addSubItem(item);
    return toggle;
}

MenuItemToggle* MenuItemToggle::createWithCallback(Callback cb, std::initializer_list<MenuItem*> items) {
    return createWithCallback(std::move(cb), std::vector<MenuItem*>(items));
}

// The first item added is shown at once; later ones wait in items_ without being children of the
// toggle.
void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    items_.emplace_back(item);
    if (index_ < 0) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return index_ >= 0 && index_ < int(items_.size()) ? items_[index_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(int i) {
    if (i < 0 || i >= int(items_.size())) return;
    // The same index is skipped only if its item is really the toggle's child; otherwise it is
    // attached again.
    if (i == index_ && getSelectedItem()->getParent() == this) return;
    // A highlight in progress moves along: it is taken from the old item here and given to the new
    // one once that is added.
    bool wasSelected = selected_;
    if (MenuItem* old = getSelectedItem()) {
        if (wasSelected) old->unselected();
        // No cleanup, since the old item stays in items_ and may be shown again.
        if (old->getParent() == this) removeChild(old, false);
    }
    index_ = i;
    MenuItem* item = items_[i].get();
    // The toggle takes the size of the shown item, which sits centred in it.
    Size s = item->getContentSize();
    setContentSize(s);
    item->setPosition(s.width * 0.5f, s.height * 0.5f);
    // An item added after the toggle was disabled has not had this flag passed on yet.
    item->setEnabled(enabled_);
    addChild(item);
    if (wasSelected) item->selected();
}

// Steps before the call-back, which therefore reads the new index. With three items at index 2, (2
// + 1) % 3 = 0 goes back to the first. With a single item the index stays 0 and the call-back
// still runs. A toggle without a call-back steps all the same.
void MenuItemToggle::activate() {
    if (!enabled_) return;
    if (!items_.empty()) setSelectedIndex((index_ + 1) % int(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // The hidden items get the flag too, not just the one shown.
    for (auto& item : items_) item->setEnabled(enabled);
}

void MenuItemToggle::dumpFields(std::vector<EventField>& out) const {
    MenuItem::dumpFields(out);
    out.push_back(field("selectedIndex", index_));
}

// --- Menu ---

Menu* Menu::create() {
    return make<Menu>();
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = make<Menu>();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

Menu::Menu() {
    // A menu covers the screen from the origin; its items are placed in design coordinates.
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
    position_ = {0, 0};
    contentSize_ = Director::get().getWinSize();
    cascadeOpacity_ = true;
    ensureListener();
}

void Menu::ensureListener() {
    // Removing a node with cleanup drops its listeners; a menu added again needs its own back.
    for (auto& l : eventListeners())
        if (l->type == EventListener::Type::TouchOneByOne) return;
    auto* listener = EventListenerTouchOneByOne::create();
    // The menu claims a touch only when it hits an item, so other touches still pass to the
    // listeners below.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    addEventListener(listener);
}

void Menu::onEnter() {
    ensureListener();
    Layer::onEnter();
}

void Menu::onExit() {
    // A touch in progress ends with the menu leaving the scene.
    if (tracked_ && trackedOn_) tracked_->unselected();
    // With tracked_ empty, a later move or end of this touch is ignored and cannot activate the
    // item.
    tracked_.reset();
    touchId_ = -1;
    Layer::onExit();
}

// Tests position only, in the menu's own space; the callers check that the item is visible and
// enabled.
bool Menu::itemContains(MenuItem* item, Touch* touch) const {
    // An item taken out of the menu during the touch no longer counts.
    if (item->getParent() != this) return false;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    // An item shrunk to nothing (scale 0 before its pop-in) shows nothing to tap.
    Rect box = item->getBoundingBox();
    if (box.size.width <= 0 || box.size.height <= 0) return false;
    return box.containsPoint(local);
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    // Puts the children into drawing order, which the backwards walk below depends on.
    sortChildren();
    const auto& kids = getChildren();
    // Topmost first: the last drawn child is hit first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Hidden and disabled items are passed over, so a touch can reach an item beneath them.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (itemContains(item, touch)) return item;
    }
    return nullptr;
}

// Follows one finger at a time: while an item is tracked, a second touch is refused and may go to
// other listeners. A menu that is hidden, itself or through an ancestor, takes no touches.
bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (!enabled_ || tracked_ || !shownInTree(this)) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracked_ = item;
    trackedOn_ = true;
    touchId_ = touch->id;
    item->selected();
    return true;
}

// The highlight changes only when the finger crosses the item's edge, not on every move. The item
// stays tracked outside, so sliding back highlights it again.
void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracked_ || touch->id != touchId_) return;
    bool on = tracked_->isVisible() && tracked_->isEnabled() && itemContains(tracked_.get(), touch);
    if (on == trackedOn_) return;
    trackedOn_ = on;
    if (on)
        tracked_->selected();
    else
        tracked_->unselected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracked_ || touch->id != touchId_) return;
    RefPtr<MenuItem> item = tracked_;
    // Activation needs the finger on the item both at the last change seen and at the point where
    // it lifts.
    bool on = trackedOn_ && item->isVisible() && item->isEnabled() && itemContains(item.get(), touch);
    // Cleared before the call-back runs, so the menu is ready for a new touch; the local hold
    // keeps the item alive meanwhile.
    tracked_.reset();
    touchId_ = -1;
    if (trackedOn_) item->unselected();
    trackedOn_ = false;
    // Comes last, and no member is used after it, because the call-back may remove this menu.
    if (on) item->activate();
}

// Takes back the highlight and frees the menu for the next touch without activating the item.
void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (!tracked_ || touch->id != touchId_) return;
    if (trackedOn_) tracked_->unselected();
    tracked_.reset();
    trackedOn_ = false;
    touchId_ = -1;
}

}  // namespace eng
