#include "dialogs/SceneForParents.h"

#include <cstdio>
#include <string>

#include "app/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

const float kColumnX[3] = {308, 512, 716};
const float kAnswerX[5] = {248, 380, 512, 644, 776};

std::string indexedImage(const char* pattern, int n) {
    char path[64];
    std::snprintf(path, sizeof path, pattern, n);
    return path;
}

}  // namespace

Scene* SceneForParents::scene() {
    return Screen::makeScene<SceneForParents>("SceneForParents");
}

REGISTER_SCREEN(SceneForParents);

bool SceneForParents::init() {
    if (!beginConstruction("SceneForParents")) return false;
    entryCount = 0;
    lastEntry = -1;
    for (int& e : entries) e = -1;

    for (int& q : questions) q = GlobalVar::getRandom(1, 5);
    // Only the first two must differ; the third may repeat either.
    while (questions[0] == questions[1]) questions[0] = GlobalVar::getRandom(1, 5);

    background = addSprite("Background.png", {512, 384});
    panelMain = addSprite("SceneForParents/PanelPersetujuan.png", {512, 384});
    panelEntry = addSprite("SceneForParents/PanelKotak.png", {512, 390});
    for (int i = 0; i < 3; ++i) {
        slot[i] = Sprite::create();
        slot[i]->setPosition(kColumnX[i], 390);
        slot[i]->setVisible(false);
        slot[i]->setName("slot" + std::to_string(i + 1));
        addChild(slot[i]);

        quest[i] = Sprite::create(indexedImage("gfx/SceneForParents/Quest%d.png", questions[i]));
        if (quest[i]) {
            quest[i]->setPosition(kColumnX[i], 520);
            quest[i]->setName("quest" + std::to_string(i + 1));
            addChild(quest[i]);
        }
    }

    buttonClose = makeButton("ButtonClose", {891, 633}, [this](Node* s) { ButtonCloseCallback(s); });
    buttonClose->setName("buttonClose");
    using Handler = void (SceneForParents::*)(Node*);
    static const Handler kHandlers[5] = {
        &SceneForParents::ButtonAnswerACallback, &SceneForParents::ButtonAnswerBCallback,
        &SceneForParents::ButtonAnswerCCallback, &SceneForParents::ButtonAnswerDCallback,
        &SceneForParents::ButtonAnswerECallback,
    };
    std::vector<MenuItem*> items{buttonClose};
    for (int i = 0; i < 5; ++i) {
        const std::string letter(1, char('A' + i));
        Handler h = kHandlers[i];
        buttonAnswer[i] = makeButton("SceneForParents/ButtonItem" + letter, {kAnswerX[i], 220},
                                     [this, h](Node* s) { (this->*h)(s); });
        // A full, wrong entry greys the digits out until something is undone.
        if (Sprite* off = VornaRes::createSprite("SceneForParents/ButtonItem" + letter + "1.png")) {
            off->setColor({150, 150, 150});
            off->setOpacity(200);
            buttonAnswer[i]->setDisabledImage(off);
        }
        buttonAnswer[i]->setName("buttonAnswer" + letter);
        items.push_back(buttonAnswer[i]);
    }
    buttonOpen =
        makeButton("SceneForParents/ButtonOpen", {512, 220}, [this](Node* s) { ButtonOpenCallback(s); });
    buttonOpen->setName("buttonOpen");
    buttonOpen->setVisible(false);
    buttonUndo =
        makeButton("SceneForParents/ButtonUndo", {850, 390}, [this](Node* s) { ButtonUndoCallback(s); });
    buttonUndo->setName("buttonUndo");
    buttonUndo->setVisible(false);
    items.push_back(buttonOpen);
    items.push_back(buttonUndo);
    addMenu(items);

    registerInput();
    playOpening();
    return true;
}

// --- Opening and closing ---

void SceneForParents::playOpening() {
    VornaAudio::playMainTheme();
    frozen = true;
    popIn(buttonClose, 0.25f);
    popIn(panelEntry, 0);
    popIn(panelMain, 0);
    for (Sprite* q : quest) popIn(q, 0.3f);
    for (Sprite* s : slot) popIn(s, 0.4f);
    for (MenuItemSprite* b : buttonAnswer) popIn(b, 0.5f);
    popIn(buttonUndo, 0.5f);
    // The buttons answer as soon as they have grown under the finger.
    afterOpening();
}

void SceneForParents::afterClosing() {
    switch (target) {
        case 0:
            leaveTo("SceneMenu");
            break;
        case 1:
            leaveTo("SceneDialogSettings");
            break;
        default:
            break;
    }
}

// --- Entries ---

void SceneForParents::enter(int n) {
    if (frozen || entryCount >= 3) return;
    VornaAudio::playEffect("sfx/touch", false);
    lastEntry = n;
    entries[entryCount] = n;
    Sprite* s = slot[entryCount];
    s->initWithFile(indexedImage("gfx/SceneForParents/Text%d.png", n));
    s->setVisible(true);
    entryCount += 1;
    check();
}

void SceneForParents::check() {
    if (entryCount > 0) {
        buttonUndo->setVisible(true);
        for (MenuItemSprite* b : buttonAnswer) b->setEnabled(entryCount < 3);
    } else {
        buttonUndo->setVisible(false);
    }
    bool right = entries[0] == questions[0] && entries[1] == questions[1] && entries[2] == questions[2];
    buttonOpen->setVisible(right);
    for (MenuItemSprite* b : buttonAnswer) b->setVisible(!right);
}

// --- Input ---

void SceneForParents::onKeyPressed(KeyCode key, Event* event) {
    if (key == KeyCode::BACK) ButtonCloseCallback(buttonClose);
}

// --- Buttons ---

void SceneForParents::ButtonAnswerACallback(Node* sender) {
    enter(1);
}

void SceneForParents::ButtonAnswerBCallback(Node* sender) {
    enter(2);
}

void SceneForParents::ButtonAnswerCCallback(Node* sender) {
    enter(3);
}

void SceneForParents::ButtonAnswerDCallback(Node* sender) {
    enter(4);
}

void SceneForParents::ButtonAnswerECallback(Node* sender) {
    enter(5);
}

void SceneForParents::ButtonUndoCallback(Node* sender) {
    if (frozen || entryCount == 0) return;
    VornaAudio::playEffect("sfx/touch", false);
    slot[entryCount - 1]->setVisible(false);
    entryCount -= 1;
    entries[entryCount] = -1;
    if (entryCount == 0) buttonUndo->setVisible(false);
    check();
}

void SceneForParents::ButtonOpenCallback(Node* sender) {
    navigate(1);
}

void SceneForParents::ButtonCloseCallback(Node* sender) {
    navigate(0);
}
