#include "dialogs/SceneDialogGame.h"

#include <string>
#include <vector>

#include "app/ScreenRegistry.h"
#include "services/CustomVar.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

// Where each game tile sits on the board and when it pops in: the two outer columns first,
// left before right, the middle column last.
struct GameTile {
    Vec2 position;
    float delay;
};
const GameTile kTiles[6] = {
    {{300, 490}, 0.44f}, {{512, 490}, 0.64f}, {{724, 490}, 0.54f},
    {{300, 280}, 0.44f}, {{512, 280}, 0.64f}, {{724, 280}, 0.54f},
};

// The screen each target opens; 0 is the way back.
const char* const kTargets[7] = {
    "SceneMenu",
    "SceneGameColoringBookPilihGambar",
    "SceneGameStickerBooks",
    "SceneGameMemory",
    "SceneGameDayCare1",
    "SceneGamePaintTheLamb",
    "SceneGameLambAdventure",
};

}  // namespace

Scene* SceneDialogGame::scene() {
    return Screen::makeScene<SceneDialogGame>("SceneDialogGame");
}

REGISTER_SCREEN(SceneDialogGame);

bool SceneDialogGame::init() {
    if (!beginConstruction("SceneDialogGame")) return false;

    background = addSprite("Background.png", {512, 384});
    panel = addSprite("DialogGame/PanelGame.png", {512, 384});
    if (panel) panel->setName("panel");

    buttonClose = makeButton("ButtonClose", {891, 633}, [this](Node* s) { ButtonCloseCallback(s); });
    buttonClose->setName("buttonClose");
    using Handler = void (SceneDialogGame::*)(Node*);
    static const Handler kHandlers[6] = {
        &SceneDialogGame::ButtonGame1Callback, &SceneDialogGame::ButtonGame2Callback,
        &SceneDialogGame::ButtonGame3Callback, &SceneDialogGame::ButtonGame4Callback,
        &SceneDialogGame::ButtonGame5Callback, &SceneDialogGame::ButtonGame6Callback,
    };
    std::vector<MenuItem*> items{buttonClose};
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i + 1);
        Handler h = kHandlers[i];
        // The tiles' images end in A (normal) and B (pressed), not in 1 and 2.
        Sprite* normal = VornaRes::createSprite("DialogGame/ButtonGame" + n + "A.png");
        Sprite* pressed = VornaRes::createSprite("DialogGame/ButtonGame" + n + "B.png");
        buttonGame[i] = MenuItemSprite::create(normal ? normal : Sprite::create(), pressed,
                                               [this, h](Node* s) { (this->*h)(s); });
        buttonGame[i]->setPosition(kTiles[i].position);
        buttonGame[i]->setName("buttonGame" + n);
        items.push_back(buttonGame[i]);
    }
    addMenu(items);

    registerInput();
    playOpening();
    return true;
}

// --- Opening and closing ---

void SceneDialogGame::playOpening() {
    VornaAudio::playMainTheme();
    sTitleChooseGame();
    frozen = true;

    popIn(panel, 0, 0.5f);
    popIn(buttonClose, 0.34f, 0.5f);
    for (int i = 0; i < 6; ++i) popIn(buttonGame[i], kTiles[i].delay, 0.5f);

    // Taps count while the tiles are still growing.
    afterOpening();
}

void SceneDialogGame::afterClosing() {
    if (target < 0 || target > 6) return;
    if (target == 4) {
        // The day care always starts from its first stage.
        CustomVar::bsabun = false;
        CustomVar::bhanduk = false;
        CustomVar::bsikat = false;
        CustomVar::bShower = false;
        CustomVar::habisgosokgigi = false;
    }
    if (target > 0) GlobalVar::resultsGame = target;
    leaveTo(kTargets[target]);
}

void SceneDialogGame::sTitleChooseGame() {
    VornaAudio::playEffect("sfx/title_pilih_bermain", false);
}

// --- Input ---

void SceneDialogGame::onKeyPressed(KeyCode key, Event* event) {
    if (key == KeyCode::BACK) ButtonCloseCallback(buttonClose);
}

// --- Buttons ---

void SceneDialogGame::ButtonCloseCallback(Node* sender) {
    navigate(0);
}

void SceneDialogGame::ButtonGame1Callback(Node* sender) {
    navigate(1);
}

void SceneDialogGame::ButtonGame2Callback(Node* sender) {
    navigate(2);
}

// Sounding the touch before closing would let the closing's stop of all effects cut it at once:
// like every other tile, it sounds after, so the child hears it.
void SceneDialogGame::ButtonGame3Callback(Node* sender) {
    navigate(3);
}

void SceneDialogGame::ButtonGame4Callback(Node* sender) {
    navigate(4);
}

void SceneDialogGame::ButtonGame5Callback(Node* sender) {
    navigate(5);
}

void SceneDialogGame::ButtonGame6Callback(Node* sender) {
    navigate(6);
}
