#include "screens/SceneResults.h"

#include <cstdio>

#include "app/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"

using namespace eng;

Scene* SceneResults::scene() {
    return Screen::makeScene<SceneResults>("SceneResults");
}

REGISTER_SCREEN(SceneResults);

bool SceneResults::init() {
    if (!beginConstruction("SceneResults")) return false;

    background = addSprite("DialogResults/Background.png", {512, 384});
    lightRays = addSprite("DialogResults/GarisCahaya.png", {512, 384});
    starPanel = addSprite("DialogResults/PanelBintang.png", {512, 432});
    char path[64];
    std::snprintf(path, sizeof path, "gfx/DialogResults/Expression%d.png", GlobalVar::resultsStar);
    expression = Sprite::create(path);
    if (expression) {
        expression->setPosition(512, 484);
        addChild(expression);
    } else {
        eng::log("SceneResults: no picture for result %d", GlobalVar::resultsStar);
    }

    buttonHome = makeButton("ButtonHome", {430, 210}, [this](Node* s) { ButtonHomeCallback(s); });
    buttonReplay =
        makeButton("DialogResults/ButtonReplay", {594, 210}, [this](Node* s) { ButtonReplayCallback(s); });
    buttonHome->setName("buttonHome");
    buttonReplay->setName("buttonReplay");
    addMenu({buttonHome, buttonReplay});

    registerInput();
    playOpening();
    return true;
}

// --- Opening and closing ---

void SceneResults::playOpening() {
    frozen = true;
    VornaAudio::playEffect("sfx/cringresult", false);

    if (lightRays) {
        lightRays->setScale(0);
        lightRays->runAction(sequence({delay(0.5f), scaleTo(0.2f, 1.0f)}));
        lightRays->runAction(repeatForever(rotateBy(8.0f, 360)));
    }
    // The panel and its face drop in together from 1000 points above their places.
    if (starPanel) {
        starPanel->setPosition(512, 1432);
        starPanel->runAction(easeBackOut(moveBy(0.5f, {0, -1000})));
    }
    if (expression) {
        expression->setPosition(512, 1484);
        expression->runAction(easeBackOut(moveBy(0.5f, {0, -1000})));
    }
    popIn(buttonHome, 0.5f, 0.5f);
    popIn(buttonReplay, 0.5f, 0.5f);

    runAction(sequence({delay(0.5f), call([this] {
                            sApplause();
                            sTag();
                        })}));
    afterOpening();
}

void SceneResults::afterClosing() {
    switch (target) {
        case 0:
            leaveTo("SceneMenu", 0.5f);
            break;
        case 1:
            leaveTo("SceneGameMemory", 0.5f);
            break;
        case 2:
            leaveTo("SceneGameDayCare1", 0.5f);
            break;
        case 3:
            leaveTo("SceneGamePaintTheLamb", 0.5f);
            break;
        case 4:
            leaveTo("SceneGameLambAdventure", 0.5f);
            break;
        default:
            break;
    }
}

// --- Sound cues ---

void SceneResults::sApplause() {
    if (GlobalVar::resultsStar <= 0)
        VornaAudio::playEffect("sfx/lose", false);
    else
        VornaAudio::playEffect("sfx/applause", false);
}

void SceneResults::sTag() {
    char name[32];
    std::snprintf(name, sizeof name, "sfx/result%d", GlobalVar::resultsStar);
    VornaAudio::playEffect(name, false);
}

// --- Input ---

bool SceneResults::onTouchBegan(Touch* touch, Event* event) {
    return !frozen;
}

void SceneResults::onTouchMoved(Touch* touch, Event* event) {}

void SceneResults::onTouchEnded(Touch* touch, Event* event) {}

void SceneResults::onKeyPressed(KeyCode key, Event* event) {
    if (key == KeyCode::BACK) ButtonHomeCallback(buttonHome);
}

// --- Buttons (both leave even while frozen) ---

void SceneResults::ButtonHomeCallback(Node* sender) {
    target = 0;
    playClosing();
    VornaAudio::playEffect("sfx/touch", false);
}

void SceneResults::ButtonReplayCallback(Node* sender) {
    target = GlobalVar::resultsGame;
    playClosing();
    VornaAudio::playEffect("sfx/touch", false);
}
