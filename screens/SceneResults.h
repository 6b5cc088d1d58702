// The results screen after a play game: a star panel drops in with a face matching the result,
// light rays spin behind it, applause (or a soft "lose") and a spoken verdict follow, and two
// buttons lead home or replay the same game.
#pragma once

#include "screens/Screen.h"

class SceneResults : public Screen {
public:
    static eng::Scene* scene();

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonReplayCallback(eng::Node* sender);

    bool build() override;
    void playOpening() override;

    void sApplause();
    void sTag();

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::Sprite* lightRays = nullptr;
    eng::Sprite* starPanel = nullptr;
    eng::Sprite* expression = nullptr;
    eng::MenuItemSprite* buttonHome = nullptr;
    eng::MenuItemSprite* buttonReplay = nullptr;
};
