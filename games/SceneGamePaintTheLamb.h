// Paint the lamb: a timed tapping game. Each board of seated lambs wears two colours; a tap
// switches a lamb to the other one. A board whose lambs all wear one colour is cleared and the
// next, larger one dealt; every five cleared boards light a star, the fifth star wins. After
// 90 seconds (or the win) the results screen opens with the stars earned.
#pragma once

#include "screens/Screen.h"

namespace eng {
class Label;
}

class SceneGamePaintTheLamb : public Screen {
public:
    static eng::Scene* scene();

    static constexpr int kMaxLambs = 15;
    static constexpr int kStars = 5;
    static constexpr int kLevels = 5;
    static constexpr int kColours = 4;
    static constexpr int kStartSeconds = 90;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);

    bool build() override;
    void playOpening() override;
    void afterOpening();
    void afterClosing() override;

    /// A fresh one-shot animation of a seated lamb in `colour`: frames 1, 2, 3, 4, 1.
    eng::Action* getAnimateDomba(int colour);
    /// Deals the next board; lights a star after every fifth board and wins on the fifth star.
    void generateRandom();
    /// Places the lambs of the current level and lets taps in again.
    void setPosisi();
    /// After a tap: a board in one colour deals the next one 0.4 s later.
    void cek();
    /// The one-second timer.
    void cekWaktu(float dt);

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::Sprite* boardPanel = nullptr;
    eng::Sprite* timerPanel = nullptr;
    eng::Sprite* starsOff[kStars] = {};
    eng::Sprite* starsOn[kStars] = {};
    eng::Label* timerLabel = nullptr;
    eng::Sprite* lambs[kMaxLambs] = {};
    eng::MenuItemSprite* buttonHome = nullptr;
    eng::MenuItemSprite* buttonBack = nullptr;

    int firstColour = 0;
    int secondColour = 1;
    int level = 0;
    int lambDraw[kMaxLambs] = {};
    int lambCount = 4;
    int starIndex = -1;
    eng::Vec2 positions[kMaxLambs];
    int secondsLeft = kStartSeconds;
    int boardOffset = 50;
};
