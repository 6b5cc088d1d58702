// The lamb adventure: the lamb stands on a row of wooden boxes floating on water and jumps one
// box place (small jump) or two (big jump) while the world slides left beneath it, with
// parallax. Landing over a gap drops it into the mud and ends the game; so do 90 seconds. The
// score is the distance covered in whole water-strip lengths.
#pragma once

#include <cstdint>
#include <vector>

#include "games/LambAdventureCourse.h"
#include "screens/Screen.h"

namespace eng {
class Label;
class SpriteFrame;
}  // namespace eng

class SceneGameLambAdventure : public Screen {
public:
    static eng::Scene* scene();

    virtual void Button1Callback(eng::Node* sender);
    virtual void Button2Callback(eng::Node* sender);
    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);

    bool build() override;
    void playOpening() override;
    /// Input opens, the lamb bleats and the clock starts.
    void afterOpening();
    void afterClosing() override;

    void moveBox();
    void checkCollision();
    void generateBox();
    void resetAnimDomba(float dt);
    void checkTimer(float dt);
    void sDomba();

    // Nodes, owned by the node tree.
    eng::Sprite* scenery[4][adventure::kCopies] = {};
    eng::Sprite* boxA[adventure::kBoxesPerRow] = {};
    eng::Sprite* boxB[adventure::kBoxesPerRow] = {};
    eng::Sprite* domba = nullptr;
    eng::Sprite* panelTimer = nullptr;
    eng::Label* labelTimer = nullptr;
    eng::MenuItemSprite* buttonHome = nullptr;
    eng::MenuItemSprite* buttonBack = nullptr;
    eng::MenuItemSprite* button1 = nullptr;  // big jump
    eng::MenuItemSprite* button2 = nullptr;  // small jump

    uint8_t bigJump = 0;
    int secondsLeft = 90;
    int boxesPerRow = adventure::kBoxesPerRow;
    int rowToRefill = adventure::kRowA;
    int score = 0;

private:
    // A frame animation kept for the screen's life; each run makes a fresh action of it.
    struct Animation {
        std::vector<eng::RefPtr<eng::SpriteFrame>> frames;
        float perFrame = 0.1f;
        eng::ActionInterval* once() const;
    };
    void setJumpButtonsEnabled(bool enabled);
    void stopTimer();

    Animation runAnim;
    Animation jumpAnim;
};
