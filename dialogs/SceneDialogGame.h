// The game chooser: six game tiles on a board and a close button back to the main menu.
#pragma once

#include "screens/Screen.h"

class SceneDialogGame : public Screen {
public:
    static eng::Scene* scene();

    virtual void ButtonCloseCallback(eng::Node* sender);
    virtual void ButtonGame1Callback(eng::Node* sender);
    virtual void ButtonGame2Callback(eng::Node* sender);
    virtual void ButtonGame3Callback(eng::Node* sender);
    virtual void ButtonGame4Callback(eng::Node* sender);
    virtual void ButtonGame5Callback(eng::Node* sender);
    virtual void ButtonGame6Callback(eng::Node* sender);

    bool build() override;
    void playOpening() override;
    void afterClosing() override;

    void sTitleChooseGame();

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::Sprite* panel = nullptr;
    eng::MenuItemSprite* buttonClose = nullptr;
    eng::MenuItemSprite* buttonGame[6] = {};
};
