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

bool Screen::beginConstruction(const std::string& screenName) {
    if (!Layer::init()) return false;
    VornaAnalytics::logScreen(screenName);
    frozen = false;
    target = 0;
    return true;
}

void Screen::registerInput() {
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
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

MenuItemSprite* Screen::makeButton(const std::string& image, Vec2 position, std::function<void(Node*)> callback) {
    Sprite* normal = VornaRes::createSprite(image + "1.png");
    Sprite* pressed = VornaRes::createSprite(image + "2.png");
    if (!normal) normal = Sprite::create();
    auto* item = MenuItemSprite::create(normal, pressed, std::move(callback));
    item->setPosition(position);
    return item;
}

void Screen::addMenu(const std::vector<MenuItem*>& items) {
    menu = Menu::createWithArray(items);
    menu->setPosition(0, 0);
    addChild(menu, 1);
}

void Screen::navigate(int newTarget) {
    if (frozen) return;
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
    // Built only now: the next screen's opening sounds must survive the stop above.
    Scene* next = ScreenRegistry::create(screenClass);
    if (!next) {
        eng::log("no screen class %s", screenClass.c_str());
        return;
    }
    if (fade > 0) Director::get().replaceScene(next, fade);
    else Director::get().replaceScene(next);
}

void Screen::popIn(Node* node, float delaySeconds, float duration, float finalScale) {
    if (!node) return;
    node->setScale(0);
    if (delaySeconds > 0)
        node->runAction(sequence({delay(delaySeconds), easeBackOut(scaleTo(duration, finalScale))}));
    else
        node->runAction(easeBackOut(scaleTo(duration, finalScale)));
}
