// The main menu: the hub every other screen returns to. An animated title with spoken title and
// sub-title, fireworks, a character that jumps when tapped, idle hops of the two big buttons, and
// the buttons for the song, the games, the parents' area, more apps and the music switch.
#pragma once

#include "screens/Screen.h"

namespace eng {
class MenuItemToggle;
}

class SceneMenu : public Screen {
public:
    static eng::Scene* scene();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyPressed(eng::KeyCode key, eng::Event* event) override;

    virtual void ButtonForParentsCallback(eng::Node* sender);
    virtual void ButtonMoreAppsCallback(eng::Node* sender);
    virtual void ButtonMusicCallback(eng::Node* sender);
    virtual void ButtonSongCallback(eng::Node* sender);
    virtual void ButtonGameCallback(eng::Node* sender);

    bool build() override;
    void playOpening() override;

    void playAnimTitle();
    void Partikel();
    void sTitleSub();
    void playFinishTitle();
    void playBG();

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::Sprite* character = nullptr;
    eng::Sprite* title = nullptr;
    eng::Sprite* logo = nullptr;
    eng::MenuItemSprite* buttonForParents = nullptr;
    eng::MenuItemSprite* buttonMoreApps = nullptr;
    eng::MenuItemToggle* buttonMusic = nullptr;
    eng::MenuItemSprite* buttonSong = nullptr;
    eng::MenuItemSprite* buttonGame = nullptr;

    // A tap on the title replays its animation only while this is true.
    bool titleReady = true;
    // 1 until the first title animation has ended, then 2.
    int titleState = 1;
};
