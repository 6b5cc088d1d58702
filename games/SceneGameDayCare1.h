// The day care's bath: a dirty lamb sits with fifteen dirt spots on it. From the tools panel the
// child takes the soap (every spot turns to foam), then the shower (foam rinses into drops, with
// bubbles) and then the towel (the drops dry away). The panel also leads to the brushing screen
// and back, and its clothes button opens the dress-up panel, whose photo ends the game.
//
// Progress lives in the CustomVar flags, so the screen is rebuilt after brushing with the
// finished stages clean. The bath is in SceneGameDayCare1.cpp, the dress-up panel and the photo
// in DayCareDressUp.cpp.
#pragma once

#include "eng/layer.h"
#include "screens/Screen.h"
#include "services/VornaAudio.h"

class SceneGameDayCare1 : public Screen {
public:
    static eng::Scene* scene();

    static constexpr int kSpots = 15;
    // What the finger holds.
    enum Tool { kNoTool = 0, kSoap = 1, kTowel = 2, kShower = 3 };
    // Where the tools panel is. Its buttons act only while it is in view and still, and the
    // first that acts sends it on its way out, so no two of them act on one panel.
    enum Panel { kPanelOut, kPanelSlidingIn, kPanelIn, kPanelSlidingOut };
    // The bath stage whose tool is out: only its tool can be picked up, and its button does not
    // act again until the stage is over.
    enum Stage { kNoStage, kSoapStage, kShowerStage, kTowelStage };

    bool build() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);
    virtual void ButtonShowCallback(eng::Node* sender);

    void playOpening() override;
    void afterClosing() override;

    // --- Bath ---
    /// Slides the tools panel into view or out of it, from wherever it is.
    void animasiPanel(bool in);
    /// One rub step on the current spot; the 15th finished spot ends the stage.
    void ProsesHilang();
    /// The bubble emitter, every 0.2 s while the shower rinses.
    void animGelembung(float dt);
    void bGelembungFinish();
    void PartikelSelesai(eng::Vec2 at);

    // --- Dress-up and photo ---
    void panelDessUpMasuk();
    /// The endless glove sheet of variant 1..4, in step with the lamb's sheet.
    eng::Action* getAnimateSarungTangan(int variant);
    /// Shows the photo button once all four items have been chosen.
    void cekSelesai();
    void sKamera();

    // --- Nodes (owned by the node tree) ---
    eng::Sprite* background = nullptr;
    eng::Sprite* lamb = nullptr;
    eng::Sprite* dirt[kSpots] = {};
    eng::Sprite* foam[kSpots] = {};
    eng::Sprite* water[kSpots] = {};
    eng::Sprite* toolsPanel = nullptr;
    eng::Sprite* soap = nullptr;
    eng::Sprite* towel = nullptr;
    eng::Sprite* shower = nullptr;
    eng::Sprite* showerStream = nullptr;
    eng::Sprite* buttonSoap = nullptr;
    eng::Sprite* buttonBrush = nullptr;
    eng::Sprite* buttonTowel = nullptr;
    eng::Sprite* buttonClothes = nullptr;
    eng::LayerColor* flash = nullptr;
    eng::MenuItemSprite* buttonHome = nullptr;
    eng::MenuItemSprite* buttonBack = nullptr;
    // Dress-up.
    eng::Sprite* panelPiece[5] = {};
    eng::Sprite* buttonHat = nullptr;
    eng::Sprite* buttonGlasses = nullptr;
    eng::Sprite* buttonTie = nullptr;
    eng::Sprite* buttonGloves = nullptr;
    eng::Sprite* hat = nullptr;
    eng::Sprite* tie = nullptr;
    eng::Sprite* glasses = nullptr;
    eng::Sprite* shoes = nullptr;
    eng::Sprite* gloves[4] = {};
    eng::MenuItemSprite* buttonShow = nullptr;

    // --- Bath state ---
    bool bubblesOn = false;
    int currentSpot = -1;
    int finishedSpots = 0;
    Panel panelShown = kPanelOut;
    Stage stage = kNoStage;
    bool dressUpShown = false;
    int lastBubbleSide = -1;
    int lastBubbleSize = -1;
    unsigned toolSound = VornaAudio::kNoSound;
    eng::Vec2 toolStart;
    int heldTool = kNoTool;
    eng::Sprite* heldNode = nullptr;

    // --- Dress-up state: variant 1..4 of each item (0 before its first press), and whether
    // its button has been pressed ---
    int hatIndex = 0, glassesIndex = 0, tieIndex = 0, glovesIndex = 0;
    bool hatChosen = false, glassesChosen = false, tieChosen = false, glovesChosen = false;

private:
    void createSpots();
    void applyFlags();
    void createDressUp();
    void addDressUpButtons();
    void addDressUpOverlays();
    void startBobbing();
    /// The rules for a touch on the tools panel; true when one acted.
    bool touchToolButton(eng::Vec2 p);
    void pickUpTool(eng::Vec2 p);
    /// The dress-up buttons' rule.
    void touchDressUp(eng::Vec2 p);
    void putOn(eng::Sprite* button);
    /// The first spot the held tool rubs at p, or -1.
    int spotUnderTool(eng::Vec2 p);
    eng::Rect sprayArea() const;
    void endStage();
    void stopToolSound();
};
