// The day care's brushing: the lamb's open mouth with eight bits of dirt on its teeth and a
// toothbrush. Each bit fades under the brush while foam puffs up; when all eight are gone the
// brush leaves, a praise plays and the bath screen is rebuilt with the brushing done. The back
// button returns to the bath without it.
#pragma once

#include "screens/Screen.h"
#include "services/VornaAudio.h"

class SceneGameDayCare2 : public Screen {
public:
    static eng::Scene* scene();

    static constexpr int kDirtBits = 8;

    bool build() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    virtual void ButtonBackCallback(eng::Node* sender);

    void playOpening() override;
    void afterClosing() override;

    /// One brushing step on the current dirt bit; the eighth clean bit ends the brushing.
    void ProsesHilang();
    /// A foam puff at a point; bParFinish lets the next one come.
    void Par(eng::Vec2 at);
    void bParFinish();
    void PartikelSelesai(eng::Vec2 at);
    /// The brush's idle pulse.
    void AnimasiSikat();
    /// The praise at the end, then back to the bath.
    void result();

    // --- Nodes (owned by the node tree) ---
    eng::Sprite* background = nullptr;
    eng::Sprite* dirt[kDirtBits] = {};
    eng::Sprite* brush = nullptr;
    eng::MenuItemSprite* buttonBack = nullptr;

    // --- State ---
    bool brushHeld = false;
    bool foamReady = true;
    int currentDirt = -1;
    int cleaned = 0;
    unsigned brushSound = VornaAudio::kNoSound;
    unsigned foamSound = VornaAudio::kNoSound;

private:
    void stopLoops();
};
