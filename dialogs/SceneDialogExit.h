// The exit dialog, shown by the back key on the main menu: leave the app, rate it, or stay.
#pragma once

#include "screens/Screen.h"

class SceneDialogExit : public Screen {
public:
    static eng::Scene* scene();

    virtual void ButtonCloseCallback(eng::Node* sender);
    virtual void ButtonLaterCallback(eng::Node* sender);
    virtual void ButtonReviewCallback(eng::Node* sender);

    bool build() override;

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::Sprite* panel = nullptr;
    eng::MenuItemSprite* buttonClose = nullptr;
    eng::MenuItemSprite* buttonLater = nullptr;
    eng::MenuItemSprite* buttonReview = nullptr;
};
