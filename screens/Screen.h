// The shape every screen shares: a layer with `menu`, `frozen` and `target`, built by scene(),
// opened by playOpening, left by playClosing / afterClosing. Each screen class holds only what
// is its own: its nodes, timings, buttons and targets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "eng/actions.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/menu.h"
#include "eng/sprite.h"

class Screen : public eng::Layer {
public:
    // Builds a scene holding one fresh screen of class T (its construction runs init()).
    // A screen whose construction fails is a fatal start-up fault.
    template <class T>
    static eng::Scene* makeScene(const char* className, bool setTag = true) {
        auto* scene = eng::Scene::create();
        auto* screen = new T();
        screen->className_ = className;
        screen->setScreenClass(className);
        if (!screen->init()) fatalConstruction(className);
        if (setTag) screen->setTag(1);
        scene->addChild(screen);
        screen->release();
        return scene;
    }

    /// Sets `frozen` to false.
    void afterOpening() { frozen = false; }
    /// Sets `frozen` to false after a temporary freeze.
    void unfreeze() { frozen = false; }

    virtual void playOpening() { frozen = true; afterOpening(); }
    /// Freezes input, then leaves (at once unless a screen adds a closing animation).
    virtual void playClosing() {
        frozen = true;
        afterClosing();
    }
    /// Stops the screen's actions and effects and replaces the scene by `target`.
    virtual void afterClosing() = 0;

    // Touch and key handlers; the defaults claim touches while not frozen and ignore keys.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event) { return !frozen; }
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event) {}
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event) {}
    virtual void onKeyPressed(eng::KeyCode key, eng::Event* event) {}
    virtual void onKeyReleased(eng::KeyCode key, eng::Event* event) {}

    eng::Menu* menu = nullptr;
    bool frozen = false;
    int target = 0;

protected:
    /// The common first steps of construction: layer set-up and the screen view in analytics.
    /// `screenName` is what analytics logs (the class name unless a screen says otherwise).
    bool beginConstruction(const std::string& screenName);
    /// The common last steps: touch listener (swallowing) and key listener on this layer.
    void registerInput();

    /// "gfx/" + name as a sprite, placed and added with z (nullptr stays nullptr but is logged).
    eng::Sprite* addSprite(const std::string& name, eng::Vec2 position, int z = 0);
    /// A button from "<image>1.png" / "<image>2.png" bound to `callback`.
    eng::MenuItemSprite* makeButton(const std::string& image, eng::Vec2 position,
                                   std::function<void(eng::Node*)> callback);
    /// Creates `menu` from the items in order, at (0, 0), z 1.
    void addMenu(const std::vector<eng::MenuItem*>& items);

    /// The navigating button shape: ignored while frozen; sets target, closes, then the touch sound.
    void navigate(int newTarget);
    /// The acting button shape: ignored while frozen (returns false); plays the touch sound.
    bool act();

    /// Stops this layer's actions and every effect, then builds the screen class (from the
    /// registry) and replaces the running scene with it, directly or through a fade.
    void leaveTo(const std::string& screenClass, float fade = 0);

    /// Pop-in entrance: scale 0, then after `delay` a back-out scale to `finalScale` over `duration`.
    static void popIn(eng::Node* node, float delay, float duration = 0.5f, float finalScale = 1.0f);

    const std::string& className() const { return className_; }

private:
    [[noreturn]] static void fatalConstruction(const char* className);
    std::string className_;
};
