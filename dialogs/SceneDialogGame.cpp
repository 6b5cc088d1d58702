#include "dialogs/SceneDialogGame.h"

#include <string>
#include <vector>

#include "screens/ScreenRegistry.h"
#include "services/CustomVar.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

using S = SceneDialogGame;
const ScreenRows<S> kRows{
    {
        {&S::background, nullptr, "Background.png", {512, 384}},
        {&S::panel, "panel", "DialogGame/PanelGame.png", {512, 384}, 0, {0}},
    },
    {{&S::buttonClose, "buttonClose", "ButtonClose", {891, 633}, &S::ButtonCloseCallback, {0.34f}}},
    {
        {0, "SceneMenu"},
        {1, "SceneGameColoringBookPilihGambar"},
        {2, "SceneGameStickerBooks"},
        {3, "SceneGameMemory"},
        {4, "SceneGameDayCare1"},
        {5, "SceneGamePaintTheLamb"},
        {6, "SceneGameLambAdventure"},
    },
    &S::buttonClose,
};

// The game tiles, whose images end in A (normal) and B (pressed) instead of 1 and 2. They pop in
// the two outer columns first, left before right, the middle column last.
struct GameTile {
    Vec2 position;
    float delay;
    void (S::*callback)(Node*);
};
const GameTile kTiles[6] = {
    {{300, 490}, 0.44f, &S::ButtonGame1Callback}, {{512, 490}, 0.64f, &S::ButtonGame2Callback},
    {{724, 490}, 0.54f, &S::ButtonGame3Callback}, {{300, 280}, 0.44f, &S::ButtonGame4Callback},
    {{512, 280}, 0.64f, &S::ButtonGame5Callback}, {{724, 280}, 0.54f, &S::ButtonGame6Callback},
};

}  // namespace

Scene* SceneDialogGame::scene() {
    return Screen::makeScene<SceneDialogGame>("SceneDialogGame");
}

REGISTER_SCREEN(SceneDialogGame);

bool SceneDialogGame::build() {
    addSpriteRows(kRows.sprites);
    std::vector<MenuItem*> items = makeButtonRows(kRows.buttons);
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i + 1);
        Sprite* normal = VornaRes::createSprite("DialogGame/ButtonGame" + n + "A.png");
        Sprite* pressed = VornaRes::createSprite("DialogGame/ButtonGame" + n + "B.png");
        auto callback = kTiles[i].callback;
        buttonGame[i] = MenuItemSprite::create(normal ? normal : Sprite::create(), pressed,
                                               [this, callback](Node* s) { (this->*callback)(s); });
        buttonGame[i]->setPosition(kTiles[i].position);
        buttonGame[i]->setName("buttonGame" + n);
        addPop(buttonGame[i], {kTiles[i].delay});
        items.push_back(buttonGame[i]);
    }
    addMenu(items);
    setRows(kRows.targets, kRows.backButton);
    return true;
}

// --- Opening and closing ---

void SceneDialogGame::playOpening() {
    VornaAudio::playMainTheme();
    sTitleChooseGame();
    // Taps count while the tiles are still growing.
    Screen::playOpening();
}

void SceneDialogGame::afterClosing() {
    if (target == 4) {
        // The day care always starts from its first stage.
        CustomVar::bsabun = false;
        CustomVar::bhanduk = false;
        CustomVar::bsikat = false;
        CustomVar::bShower = false;
        CustomVar::habisgosokgigi = false;
    }
    if (target > 0 && target <= 6) GlobalVar::resultsGame = target;
    Screen::afterClosing();
}

void SceneDialogGame::sTitleChooseGame() {
    VornaAudio::playEffect("sfx/title_pilih_bermain", false);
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
