// The shape every screen shares: a layer with `menu`, `frozen` and `target`, built by scene(),
// opened by playOpening, left by playClosing / afterClosing.
//
// A screen declares what is its own as rows: its sprites and buttons (name, image, place, z,
// call-back, pop-in), its targets (target -> screen class, fade) and the button the back key
// presses. The base builds, opens, closes and answers the back key from those rows, so a
// screen's file holds its tables plus the handlers that are really its own:
//
//   const ScreenRows<SceneDialogExit> kRows{
//       {{&SceneDialogExit::panel, "panel", "DialogExit/PanelExit.png", {512, 384}, 0, {0}}},
//       {{&SceneDialogExit::buttonClose, "buttonClose", "ButtonClose", {891, 633},
//         &SceneDialogExit::ButtonCloseCallback, {0.25f, 0.25f}}},
//       {{0, "SceneMenu"}},
//       &SceneDialogExit::buttonClose,
//   };
//   bool SceneDialogExit::build() { buildRows(kRows); return true; }
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "eng/actions.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/menu.h"
#include "eng/sprite.h"

/// The usual entrance of a node: scale 0, then after `delay` a back-out scale to `scale` over
/// `duration`. A negative delay means the node does not pop in.
struct PopIn {
    float delay = -1;
    float duration = 0.5f;
    float scale = 1.0f;
};

/// One sprite of a screen: kept in `field` (may be null), named `name` (may be null), made from
/// "gfx/" + `image`, placed at `position` and added with `z`.
template <class S>
struct SpriteRow {
    eng::Sprite* S::*field;
    const char* name;
    const char* image;
    eng::Vec2 position;
    int z = 0;
    PopIn pop = {};
};

/// One button of a screen: images "<image>1.png" (normal) and "<image>2.png" (pressed), bound
/// to the member `callback`.
template <class S>
struct ButtonRow {
    eng::MenuItemSprite* S::*field;
    const char* name;
    const char* image;
    eng::Vec2 position;
    void (S::*callback)(eng::Node*);
    PopIn pop = {};
};

/// Where `afterClosing` goes for one value of `target`: a screen class, directly or through a
/// fade through black of `fade` seconds.
struct TargetRow {
    int target;
    const char* screen;
    float fade = 0;
};

/// Everything a screen declares as data. `backButton` is the button the back key presses.
template <class S>
struct ScreenRows {
    std::vector<SpriteRow<S>> sprites;
    std::vector<ButtonRow<S>> buttons;
    std::vector<TargetRow> targets;
    eng::MenuItemSprite* S::*backButton = nullptr;
};

/// How a screen enters its scene: the screen view analytics logs (the class name when null) and
/// whether the screen gets tag 1.
struct SceneOptions {
    const char* analyticsName = nullptr;
    bool setTag = true;
};

class Screen : public eng::Layer {
public:
    // Builds a scene holding one fresh screen of class T (its construction runs init()).
    // A screen whose construction fails is a fatal start-up fault.
    template <class T>
    static eng::Scene* makeScene(const char* className, SceneOptions options = {}) {
        auto* scene = eng::Scene::create();
        auto* screen = new T();
        screen->className_ = className;
        screen->analyticsName_ = options.analyticsName ? options.analyticsName : className;
        screen->setAttribute("screen", className);
        if (!screen->init()) fatalConstruction(className);
        if (options.setTag) screen->setTag(1);
        scene->addChild(screen);
        screen->release();
        return scene;
    }

    /// Construction: layer set-up, the screen view in analytics, `frozen` and `target` reset,
    /// build(), the touch and key listeners, then playOpening().
    bool init() final;

    /// Sets `frozen` to false.
    void afterOpening() { frozen = false; }
    /// Sets `frozen` to false after a temporary freeze.
    void unfreeze() { frozen = false; }

    /// Freezes input, pops the rows in and allows input at once (screens whose input waits for
    /// the entrance say so in their own opening).
    virtual void playOpening();
    /// Begins leaving, then calls afterClosing. A screen leaves once: a second call, and every
    /// way out pressed after the first, does nothing.
    void playClosing();
    /// Stops the screen's actions and effects and replaces the scene by the target row of
    /// `target`; a target without a row leaves the screen where it is, frozen.
    virtual void afterClosing();

    // Touch and key handlers. Touches are claimed while not frozen; the back key presses the
    // back button of the rows, other keys are ignored.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event) { return !frozen; }
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event) {}
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event) {}
    virtual void onKeyPressed(eng::KeyCode key, eng::Event* event);
    virtual void onKeyReleased(eng::KeyCode key, eng::Event* event) {}

    eng::Menu* menu = nullptr;
    bool frozen = false;
    int target = 0;

protected:
    /// The screen's own nodes, state start values and rows; false only when it cannot be built.
    virtual bool build() = 0;

    /// Sprites, buttons (as `menu`), targets and back button, all from the rows.
    template <class S>
    void buildRows(const ScreenRows<S>& rows) {
        addSpriteRows(rows.sprites);
        addMenu(makeButtonRows(rows.buttons));
        setRows(rows.targets, rows.backButton);
    }
    /// Only the sprites of the rows, in order.
    template <class S>
    void addSpriteRows(const std::vector<SpriteRow<S>>& rows) {
        S* self = static_cast<S*>(this);
        for (const SpriteRow<S>& row : rows) {
            eng::Sprite* s = addSprite(row.image, row.position, row.z);
            if (s && row.name) s->setName(row.name);
            if (row.field) self->*row.field = s;
            addPop(s, row.pop);
        }
    }
    /// Only the buttons of the rows, in order, for a menu that holds other items too.
    template <class S>
    std::vector<eng::MenuItem*> makeButtonRows(const std::vector<ButtonRow<S>>& rows) {
        S* self = static_cast<S*>(this);
        std::vector<eng::MenuItem*> items;
        for (const ButtonRow<S>& row : rows) {
            auto callback = row.callback;
            eng::MenuItemSprite* item =
                makeButton(row.image, row.position, [self, callback](eng::Node* n) { (self->*callback)(n); });
            if (row.name) item->setName(row.name);
            if (row.field) self->*row.field = item;
            addPop(item, row.pop);
            items.push_back(item);
        }
        return items;
    }
    /// Only the targets and the back button.
    template <class S>
    void setRows(const std::vector<TargetRow>& targets, eng::MenuItemSprite* S::*back) {
        targets_ = &targets;
        backButton_ = back ? static_cast<S*>(this)->*back : nullptr;
    }

    /// "gfx/" + name as a sprite, placed and added with z (nullptr stays nullptr but is logged).
    eng::Sprite* addSprite(const std::string& name, eng::Vec2 position, int z = 0);
    /// A button from "<image>1.png" / "<image>2.png" bound to `callback`, for buttons whose
    /// images do not follow that naming or that are made in a loop.
    eng::MenuItemSprite* makeButton(const std::string& image, eng::Vec2 position,
                                    std::function<void(eng::Node*)> callback);
    /// Creates `menu` from the items in order, at (0, 0), z 1.
    void addMenu(const std::vector<eng::MenuItem*>& items);
    /// The button the back key presses, for a screen that makes it outside the rows.
    void setBackButton(eng::MenuItem* item) { backButton_ = item; }

    /// The navigating button shape: ignored while frozen; sets target, closes, then the touch sound.
    void navigate(int newTarget);
    /// The same, without the frozen test, for the few buttons that leave at any moment (until
    /// the screen has begun leaving).
    void leaveNow(int newTarget);
    /// The acting button shape: ignored while frozen (returns false); plays the touch sound.
    bool act();

    /// Stops this layer's actions and every effect, then builds the screen class (from the
    /// registry) and replaces the running scene with it, directly or through a fade.
    void leaveTo(const std::string& screenClass, float fade = 0);
    /// Only the second half of leaveTo, for a screen that stops its own way first. Only the
    /// first replacement a screen asks for is made.
    void replaceWith(const std::string& screenClass, float fade = 0);
    /// The target row of `target`, or null when the rows have none.
    const TargetRow* targetRow() const;

    /// Pop-in entrance: scale 0, then after `delay` a back-out scale to `finalScale` over `duration`.
    static void popIn(eng::Node* node, float delay, float duration = 0.5f, float finalScale = 1.0f);
    /// Runs the pop-ins the rows declared (playOpening does it for screens that keep its default).
    void popInRows();
    /// Adds a node to the pop-ins of popInRows (nothing when `pop` has no delay or node is null).
    void addPop(eng::Node* node, PopIn pop);

    const std::string& className() const { return className_; }

private:
    [[noreturn]] static void fatalConstruction(const char* className);
    void registerInput();
    /// Freezes the screen for good: input, its menus and everything it scheduled stop. False
    /// when it had already begun leaving.
    bool beginLeaving();
    void setMenusEnabled(eng::Node* root, bool enabled);

    std::string className_;
    std::string analyticsName_;
    const std::vector<TargetRow>* targets_ = nullptr;
    eng::MenuItem* backButton_ = nullptr;
    std::vector<std::pair<eng::Node*, PopIn>> pops_;
    bool leaving_ = false;
    bool replaced_ = false;
};
