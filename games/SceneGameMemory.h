// The memory card game: five stages of 4 to 12 cards. Each stage shows every card face up for a
// moment, turns them face down, and the child turns two at a time; matching pairs stay open.
// A cleared stage plays its win banner and deals the next; after stage 5 the results screen
// opens with five stars.
#pragma once

#include "screens/Screen.h"

class SceneGameMemory : public Screen {
public:
    static eng::Scene* scene();

    static constexpr int kMaxCards = 12;
    static constexpr int kPictureCount = 16;
    static constexpr int kFirstCardTag = 212;
    static constexpr int kLastCardTag = 229;
    static constexpr int kStages = 5;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);

    bool build() override;
    void playOpening() override;
    void afterClosing() override;

    // --- The game ---
    /// Stage 1, dealt after a second.
    void start();
    /// Deals the current stage: fresh picture order, pictures onto the cards, the preview.
    void resetPlay();
    /// A fresh permutation of the 16 pictures.
    void randomGambar();
    /// The first n/2 pictures of the order, each onto two free cards.
    void randomPosisi();
    /// True when some other entry of the picture order holds the same value as entry `index`.
    bool isBeda(int index) const;
    /// The preview: every card turns up, waits and turns down; play starts 3.0 s after the deal.
    void bukaSemua();
    /// Turns a card's face on (frame and picture) or, when it shows one, off.
    void pasangGambarWithParam(eng::Node* card);
    /// Judges the two turned cards.
    void cekKartu();
    /// True when every card of the stage is matched.
    bool cekMenang() const;
    void hapusGambar1();
    void hapusGambar2();
    /// The player may turn cards again.
    void bKartuFinish();

    // --- Sound cues ---
    void sTitle();
    void sKartuOpen();
    void sKartuBack();
    void sBintang();
    void sWin();

    /// Card i of the current stage (nullptr outside 0..cardCount - 1).
    eng::Sprite* card(int i) const;

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::MenuItemSprite* buttonHome = nullptr;
    eng::MenuItemSprite* buttonBack = nullptr;

    // Card states.
    static constexpr int kFaceDown = 0;
    static constexpr int kFaceUp = 1;
    static constexpr int kMatched = 2;

    int cardCount = 0;
    int pictureCount = kPictureCount;
    int pictureOrder[kPictureCount] = {};
    int cardPicture[kMaxCards] = {};
    int cardState[kMaxCards] = {};
    int stage = 0;
    int firstCard = 0;
    int secondCard = 0;
    int turnedCount = 0;
    bool ready = false;
    float cardScale = 1;
    float faceScale = 1;
};
