#include "screens/Screen.h"

#include <cstdlib>

#include "eng/director.h"
#include "eng/node_tree.h"
#include "screens/ScreenRegistry.h"
#include "services/VornaAnalytics.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

void Screen::fatalConstruction(const char* className) {
    eng::log("screen %s could not be constructed", className);
    std::abort();
}

bool Screen::init() {
    if (!Layer::init()) return false;
    VornaAnalytics::logScreen(analyticsName_);
    // Reset before build, so that a screen may set its own start values there.
    frozen = false;
    target = 0;
    // On failure no listener is registered and no opening runs; makeScene then aborts the program.
    if (!build()) return false;
    registerInput();
    playOpening();
    return true;
}

// The pop-ins are only started here, not awaited, so input is accepted while the nodes are still
// growing.
void Screen::playOpening() {
    frozen = true;
    popInRows();
    afterOpening();
}

void Screen::playClosing() {
    if (!beginLeaving()) return;
    afterClosing();
    // A target with nowhere to go leaves the screen where it is, frozen, with the ways out that
    // work while frozen still working.
    if (!replaced_) {
        leaving_ = false;
        setMenusEnabled(this, true);
    }
}

bool Screen::beginLeaving() {
    if (leaving_) return false;
    leaving_ = true;
    frozen = true;
    // A bounce's follow-up, a delayed call or a timer of this screen would otherwise leave a
    // second time or sound over the next screen; the screen stays on show, still, in the fade.
    stopActionsInTree(this);
    setMenusEnabled(this, false);
    return true;
}

void Screen::setMenusEnabled(Node* root, bool enabled) {
    for (Node* child : root->getChildren()) {
        if (auto* m = dynamic_cast<Menu*>(child)) m->setEnabled(enabled);
        setMenusEnabled(child, enabled);
    }
}

void Screen::afterClosing() {
    if (const TargetRow* row = targetRow()) leaveTo(row->screen, row->fade);
}

// The first row with a matching number wins; the result is null before setRows has run.
const TargetRow* Screen::targetRow() const {
    if (!targets_) return nullptr;
    for (const TargetRow& row : *targets_)
        if (row.target == target) return &row;
    return nullptr;
}

void Screen::onKeyPressed(KeyCode key, Event* event) {
    if (key != KeyCode::BACK || leaving_ || !backButton_ || !backButton_->callback()) return;
    // What the button's call-back does, whether or not the button can be touched right now.
    MenuItem::Callback press = backButton_->callback();
    press(backButton_);
}

void Screen::registerInput() {
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // A leaving screen takes no more input, whatever its own handlers would do with it.
    touch->onTouchBegan = [this](Touch* t, Event* e) { return !leaving_ && onTouchBegan(t, e); };
    touch->onTouchMoved = [this](Touch* t, Event* e) {
        if (!leaving_) onTouchMoved(t, e);
    };
    touch->onTouchEnded = [this](Touch* t, Event* e) {
        if (!leaving_) onTouchEnded(t, e);
    };
    touch->onTouchCancelled = touch->onTouchEnded;
    addEventListener(touch);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode k, Event* e) {
        if (!leaving_) onKeyPressed(k, e);
    };
    keys->onKeyReleased = [this](KeyCode k, Event* e) {
        if (!leaving_) onKeyReleased(k, e);
    };
    addEventListener(keys);
}

Sprite* Screen::addSprite(const std::string& name, Vec2 position, int z) {
    Sprite* s = VornaRes::createSprite(name);
    if (!s) return nullptr;
    s->setPosition(position);
    addChild(s, z);
    return s;
}

MenuItemSprite* Screen::makeButton(const std::string& image, Vec2 position,
                                   std::function<void(Node*)> callback) {
    Sprite* normal = VornaRes::createSprite(image + "1.png");
    Sprite* pressed = VornaRes::createSprite(image + "2.png");
    if (!normal) normal = Sprite::create();
    // A finger that went down before the screen began leaving may lift after it.
    MenuItem::Callback guarded;
    if (callback)
        guarded = [this, cb = std::move(callback)](Node* n) {
            if (!leaving_) cb(n);
        };
    auto* item = MenuItemSprite::create(normal, pressed, std::move(guarded));
    item->setPosition(position);
    return item;
}

void Screen::addMenu(const std::vector<MenuItem*>& items) {
    menu = Menu::createWithArray(items);
    // With the menu at the origin, item positions are in the same coordinates as the sprites.
    menu->setPosition(0, 0);
    addChild(menu, 1);
}

void Screen::navigate(int newTarget) {
    if (frozen) return;
    leaveNow(newTarget);
}

void Screen::leaveNow(int newTarget) {
    if (leaving_) return;
    target = newTarget;
    playClosing();
    // After playClosing stopped the effects, so the touch is heard over the next screen.
    VornaAudio::playEffect("sfx/touch", false);
}

bool Screen::act() {
    if (frozen) return false;
    VornaAudio::playEffect("sfx/touch", false);
    return true;
}

void Screen::leaveTo(const std::string& screenClass, float fade) {
    stopAllActions();
    VornaAudio::stopAllEffects();
    replaceWith(screenClass, fade);
}

void Screen::replaceWith(const std::string& screenClass, float fade) {
    if (replaced_) {
        eng::log("%s has already left; not for %s too", className_.c_str(), screenClass.c_str());
        return;
    }
    beginLeaving();
    // Built only now: the next screen's opening sounds must survive the stop above.
    Scene* next = ScreenRegistry::create(screenClass);
    if (!next) {
        eng::log("no screen class %s", screenClass.c_str());
        return;
    }
    replaced_ = true;
    if (fade > 0)
        Director::get().replaceScene(next, fade);
    else
        Director::get().replaceScene(next);
}

// The back-out easing overshoots `finalScale` briefly before settling on it.
void Screen::popIn(Node* node, float delaySeconds, float duration, float finalScale) {
    if (!node) return;
    node->setScale(0);
    if (delaySeconds > 0)
        node->runAction(sequence({delay(delaySeconds), easeBackOut(scaleTo(duration, finalScale))}));
    else
        node->runAction(easeBackOut(scaleTo(duration, finalScale)));
}

// A delay of 0 is recorded and pops at once; the default of -1 is not.
void Screen::addPop(Node* node, PopIn pop) {
    if (node && pop.delay >= 0) pops_.emplace_back(node, pop);
}

// Nodes are held as plain pointers, so they must still be alive when this runs.
void Screen::popInRows() {
    for (const auto& [node, pop] : pops_) popIn(node, pop.delay, pop.duration, pop.scale);
}
