/*
 * Shows the outcome of a finished game from two shared globals: resultsStar picks the face and the
 * sounds, resultsGame picks where replay leads. Both must be set before the scene is made, because
 * init() runs build() and then playOpening() during construction. Both buttons leave through the
 * base's target rows.
 */
#include "screens/SceneResults.h"

#include <cstdio>

#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"

using namespace eng;

namespace {

using S = SceneResults;
// The panel, its face and the rays get their entrances in playOpening.
// clang-format off
const ScreenRows<S> kRows{
    {
        {&S::background, nullptr, "DialogResults/Background.png", {512, 384}},
        {&S::lightRays, nullptr, "DialogResults/GarisCahaya.png", {512, 384}},
        {&S::starPanel, nullptr, "DialogResults/PanelBintang.png", {512, 432}},
    },
    {
        {&S::buttonHome, "buttonHome", "ButtonHome", {430, 210}, &S::ButtonHomeCallback, {0.5f}},
        {&S::buttonReplay, "buttonReplay", "DialogResults/ButtonReplay", {594, 210}, &S::ButtonReplayCallback, {0.5f}},
    },
    // Replay opens the game by its number in GlobalVar::resultsGame.
    {
        {0, "SceneMenu", 0.5f},
        {1, "SceneGameMemory", 0.5f},
        {2, "SceneGameDayCare1", 0.5f},
        {3, "SceneGamePaintTheLamb", 0.5f},
        {4, "SceneGameLambAdventure", 0.5f},
    },
    &S::buttonHome,
};
// clang-format on

}  // namespace

Scene* SceneResults::scene() {
    return Screen::makeScene<SceneResults>("SceneResults");
}

REGISTER_SCREEN(SceneResults);

bool SceneResults::build() {
    // Rows come first so that the face, added afterwards, is drawn over the panel.
    addSpriteRows(kRows.sprites);
    char path[64];
    std::snprintf(path, sizeof path, "gfx/DialogResults/Expression%d.png", GlobalVar::resultsStar);
    expression = Sprite::create(path);
    if (expression) {
        expression->setPosition(512, 484);
        addChild(expression);
    } else {
        eng::log("SceneResults: no picture for result %d", GlobalVar::resultsStar);
    }
    addMenu(makeButtonRows(kRows.buttons));
    // Must follow makeButtonRows, which fills the buttonHome field that setRows reads for the back
    // key.
    setRows(kRows.targets, kRows.backButton);
    return true;
}

// --- Opening ---

void SceneResults::playOpening() {
    frozen = true;
    VornaAudio::playEffect("sfx/cringresult", false);

    if (lightRays) {
        lightRays->setScale(0);
        // Runs alongside the endless spin below, so the rays are already turning while they are
        // still at scale 0.
        lightRays->runAction(sequence({delay(0.5f), scaleTo(0.2f, 1.0f)}));
        lightRays->runAction(repeatForever(rotateBy(8.0f, 360)));
    }
    // The panel and its face drop in together from 1000 points above their places.
    if (starPanel) {
        // 1432 - 1000 = 432, the panel's place in the rows; the face likewise lands on 484.
        starPanel->setPosition(512, 1432);
        starPanel->runAction(easeBackOut(moveBy(0.5f, {0, -1000})));
    }
    if (expression) {
        expression->setPosition(512, 1484);
        expression->runAction(easeBackOut(moveBy(0.5f, {0, -1000})));
    }
    // Run on the screen itself, so leaving within the first half second cancels both sounds.
    runAction(sequence({delay(0.5f), call([this] {
                            sApplause();
                            sTag();
                        })}));
    // Pops in the buttons and clears frozen at once, without waiting for the drop.
    Screen::playOpening();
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

// --- Buttons (both leave even while frozen) ---

void SceneResults::ButtonHomeCallback(Node* sender) {
    leaveNow(0);
}

void SceneResults::ButtonReplayCallback(Node* sender) {
    // For example, 3 reopens SceneGamePaintTheLamb; a number without a row stays here, with the
    // buttons enabled again.
    leaveNow(GlobalVar::resultsGame);
}
