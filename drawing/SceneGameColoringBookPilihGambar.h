// The picture chooser of the coloring book: six line-art thumbnails on a board; a tap on one
// opens the coloring book with that picture, the close button goes back to the game chooser.
#pragma once

#include "screens/Screen.h"

class SceneGameColoringBookPilihGambar : public Screen {
public:
    static eng::Scene* scene();

    bool build() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    virtual void ButtonCloseCallback(eng::Node* sender);

    void playOpening() override;
    void afterClosing() override;

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::Sprite* box = nullptr;
    eng::Sprite* pictures[6] = {};
    eng::MenuItemSprite* buttonClose = nullptr;
};
