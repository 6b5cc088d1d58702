/*
 * Runs a small answer game over three columns. build() draws the questions and creates every node,
 * including the hidden ones; each digit button then calls enter(), which fills the next column,
 * and undo empties the last one. Both end in check(), which derives what is shown from entries and
 * questions. entryCount ties them together: it is the number of filled columns and also the index
 * of the next free one, and the entries from there on are -1.
 */
#include "dialogs/SceneForParents.h"

#include <cstdio>
#include <string>

#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

// Shared by the question pictures and the entry slots, so answer i stands in the same column as
// question i.
const float kColumnX[3] = {308, 512, 716};
// Spaced 132 apart around 512, where the open button also stands.
const float kAnswerX[5] = {248, 380, 512, 644, 776};

// `pattern` must hold exactly one %d: "Quest%d.png" with 3 gives "Quest3.png". The result is cut
// at 63 characters.
std::string indexedImage(const char* pattern, int n) {
    char path[64];
    std::snprintf(path, sizeof path, pattern, n);
    return path;
}

using S = SceneForParents;
// The five digit buttons are buttonAnswer[0..4], in the order of their rows.
// clang-format off
const ScreenRows<S> kRows{
    {
        {&S::background, nullptr, "Background.png", {512, 384}},
        {&S::panelMain, nullptr, "SceneForParents/PanelPersetujuan.png", {512, 384}, 0, {0}},
        {&S::panelEntry, nullptr, "SceneForParents/PanelKotak.png", {512, 390}, 0, {0}},
    },
    {
        {&S::buttonClose, "buttonClose", "ButtonClose", {891, 633}, &S::ButtonCloseCallback, {0.25f}},
        {nullptr, "buttonAnswerA", "SceneForParents/ButtonItemA", {kAnswerX[0], 220}, &S::ButtonAnswerACallback, {0.5f}},
        {nullptr, "buttonAnswerB", "SceneForParents/ButtonItemB", {kAnswerX[1], 220}, &S::ButtonAnswerBCallback, {0.5f}},
        {nullptr, "buttonAnswerC", "SceneForParents/ButtonItemC", {kAnswerX[2], 220}, &S::ButtonAnswerCCallback, {0.5f}},
        {nullptr, "buttonAnswerD", "SceneForParents/ButtonItemD", {kAnswerX[3], 220}, &S::ButtonAnswerDCallback, {0.5f}},
        {nullptr, "buttonAnswerE", "SceneForParents/ButtonItemE", {kAnswerX[4], 220}, &S::ButtonAnswerECallback, {0.5f}},
        {&S::buttonOpen, "buttonOpen", "SceneForParents/ButtonOpen", {512, 220}, &S::ButtonOpenCallback},
        {&S::buttonUndo, "buttonUndo", "SceneForParents/ButtonUndo", {850, 390}, &S::ButtonUndoCallback, {0.5f}},
    },
    {{0, "SceneMenu"}, {1, "SceneDialogSettings"}},
    &S::buttonClose,
};
// clang-format on

}  // namespace

Scene* SceneForParents::scene() {
    return Screen::makeScene<SceneForParents>("SceneForParents");
}

REGISTER_SCREEN(SceneForParents);

bool SceneForParents::build() {
    entryCount = 0;
    lastEntry = -1;
    // -1 lies outside the digits 1..5, so an empty column can never match its question.
    for (int& e : entries) e = -1;

    // A draw of 4, 4, 2 has its first number redrawn until it is not 4; a draw of 4, 2, 4 stands.
    for (int& q : questions) q = GlobalVar::getRandom(1, 5);
    // Only the first two must differ; the third may repeat either.
    while (questions[0] == questions[1]) questions[0] = GlobalVar::getRandom(1, 5);

    addSpriteRows(kRows.sprites);
    for (int i = 0; i < 3; ++i) {
        // Starts without a picture; enter() loads the digit into this same node, so a column can
        // be filled again after an undo.
        slot[i] = Sprite::create();
        slot[i]->setPosition(kColumnX[i], 390);
        slot[i]->setVisible(false);
        slot[i]->setName("slot" + std::to_string(i + 1));
        addChild(slot[i]);
        addPop(slot[i], {0.4f});

        quest[i] = Sprite::create(indexedImage("gfx/SceneForParents/Quest%d.png", questions[i]));
        // Without a picture quest[i] stays null, but questions[i] still has to be answered.
        if (quest[i]) {
            quest[i]->setPosition(kColumnX[i], 520);
            quest[i]->setName("quest" + std::to_string(i + 1));
            addChild(quest[i]);
            addPop(quest[i], {0.3f});
        }
    }

    std::vector<MenuItem*> items = makeButtonRows(kRows.buttons);
    for (int i = 0; i < 5; ++i) {
        // The items follow the order of kRows.buttons: 0 is close and 1..5 are the digits, so i =
        // 2 takes items[3], button C. A row inserted or moved there must be matched here, as the
        // cast checks nothing.
        buttonAnswer[i] = static_cast<MenuItemSprite*>(items[1 + i]);
        // A full, wrong entry greys the digits out until something is undone.
        const std::string letter(1, char('A' + i));
        if (Sprite* off = VornaRes::createSprite("SceneForParents/ButtonItem" + letter + "1.png")) {
            off->setColor({150, 150, 150});
            off->setOpacity(200);
            buttonAnswer[i]->setDisabledImage(off);
        }
    }
    buttonOpen->setVisible(false);
    buttonUndo->setVisible(false);
    addMenu(items);
    setRows(kRows.targets, kRows.backButton);
    return true;
}

// --- Opening ---

void SceneForParents::playOpening() {
    VornaAudio::playMainTheme();
    // The buttons answer as soon as they have grown under the finger.
    Screen::playOpening();
}

// --- Entries ---

void SceneForParents::enter(int n) {
    // Refusing a fourth digit keeps the writes to entries and slot within indexes 0..2.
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
    // With questions 2, 5, 2, the entries 2, 5 leave the digits enabled. A third entry of 3
    // disables them until an undo, while a third entry of 2 swaps them for the open button.
    if (entryCount > 0) {
        buttonUndo->setVisible(true);
        for (MenuItemSprite* b : buttonAnswer) b->setEnabled(entryCount < 3);
    } else {
        // The digits need no enabling here: the count only falls to 0 from 1, where they were
        // already enabled.
        buttonUndo->setVisible(false);
    }
    bool right = entries[0] == questions[0] && entries[1] == questions[1] && entries[2] == questions[2];
    buttonOpen->setVisible(right);
    for (MenuItemSprite* b : buttonAnswer) b->setVisible(!right);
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
    // The zero test also keeps slot[entryCount - 1] from reading before the array.
    if (frozen || entryCount == 0) return;
    VornaAudio::playEffect("sfx/touch", false);
    slot[entryCount - 1]->setVisible(false);
    // Lowered between the two accesses so both hit the same column: from 2, slot[1] is hidden,
    // then entries[1] is cleared. After a right answer, check() then brings the digits back.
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
