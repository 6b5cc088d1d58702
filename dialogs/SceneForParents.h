// The parental gate before the settings: three number words to answer with their digits, left
// to right. A full, right answer turns the digit buttons into an open button.
#pragma once

#include "screens/Screen.h"

class SceneForParents : public Screen {
public:
    static eng::Scene* scene();

    virtual void ButtonAnswerACallback(eng::Node* sender);
    virtual void ButtonAnswerBCallback(eng::Node* sender);
    virtual void ButtonAnswerCCallback(eng::Node* sender);
    virtual void ButtonAnswerDCallback(eng::Node* sender);
    virtual void ButtonAnswerECallback(eng::Node* sender);
    virtual void ButtonUndoCallback(eng::Node* sender);
    virtual void ButtonOpenCallback(eng::Node* sender);
    virtual void ButtonCloseCallback(eng::Node* sender);

    bool build() override;
    void playOpening() override;

    /// Shows or hides undo, enables or disables the answers and swaps them for the open
    /// button once the entries match the questions.
    void check();

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::Sprite* panelMain = nullptr;
    eng::Sprite* panelEntry = nullptr;
    eng::Sprite* quest[3] = {};
    eng::Sprite* slot[3] = {};
    eng::MenuItemSprite* buttonClose = nullptr;
    eng::MenuItemSprite* buttonAnswer[5] = {};
    eng::MenuItemSprite* buttonOpen = nullptr;
    eng::MenuItemSprite* buttonUndo = nullptr;

    // Question indexes 1..5 (the first two differ), the entries so far (-1 where empty).
    int questions[3] = {1, 1, 1};
    int entries[3] = {-1, -1, -1};
    int entryCount = 0;
    int lastEntry = -1;

private:
    void enter(int n);
};
