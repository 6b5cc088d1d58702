/*
 * Runs the life of a screen: init builds it, connects input and opens it, and a button or the back
 * key later leads it out. Leaving passes from navigate or leaveNow through playClosing and
 * afterClosing to leaveTo, which stops this screen before the next one is created by class name.
 * The `frozen` flag gates navigate, act and the default touch handler, while `target` carries the
 * chosen destination to the row lookup.
 */
#include "screens/Screen.h"

#include <cstdlib>

#include "app/ScreenRegistry.h"
#include "eng/director.h"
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

// Does not test `frozen` itself: a call-back that uses navigate still ignores the key while
// frozen, one that uses leaveNow does not.
void Screen::onKeyPressed(KeyCode key, Event* event) {
    if (key != KeyCode::BACK || !backButton_ || !backButton_->callback()) return;
    // What the button's call-back does, whether or not the button can be touched right now.
    MenuItem::Callback press = backButton_->callback();
    press(backButton_);
}

void Screen::registerInput() {
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A cancelled touch ends like a lifted one, so an override of onTouchEnded also gets to finish
    // a drag the system interrupts.
    touch->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    addEventListener(touch);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
    keys->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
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
    // An empty sprite stands in for a missing normal image, so the item still exists for
    // makeButtonRows, which uses it without a null test.
    if (!normal) normal = Sprite::create();
    auto* item = MenuItemSprite::create(normal, pressed, std::move(callback));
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

// The target must be set before playClosing, because afterClosing may look it up at once.
void Screen::leaveNow(int newTarget) {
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
    // Built only now: the next screen's opening sounds must survive the stop above.
    Scene* next = ScreenRegistry::create(screenClass);
    // The old scene stays, but when called from leaveTo its actions and effects have already been
    // stopped.
    if (!next) {
        eng::log("no screen class %s", screenClass.c_str());
        return;
    }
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
