// The first screen after launch: the studio logo with its jingle, then the animated brand intro
// (clouds, the dancing mascot and singer, the brand letters dropping with sparkles), then a fade
// to the loading screen. It has no buttons and nothing the user does shortens it.
#pragma once

#include "screens/Screen.h"

namespace eng {
class LayerColor;
class ProgressTimer;
}  // namespace eng

class SceneSplash : public Screen {
public:
    static eng::Scene* scene();

    bool build() override;

    void playSplashVornaStudio();
    void playSplashMimbo();
    void Partikel();
    /// Moves the sprite's anchor to `anchor` while keeping its picture where it is on screen.
    void setAnchor(eng::Sprite* sprite, eng::Vec2 anchor);
    void finish();

    eng::LayerColor* backdrop = nullptr;
    eng::Sprite* background1 = nullptr;
    eng::Sprite* background2 = nullptr;
    eng::Sprite* awan[5] = {};
    eng::Sprite* mimbo2 = nullptr;
    eng::Sprite* mimbo1 = nullptr;
    eng::Sprite* mimboKakiKanan = nullptr;
    eng::Sprite* mimboKakiKiri = nullptr;
    eng::Sprite* nyanyiTanganKanan = nullptr;
    eng::Sprite* nyanyiTanganKiri = nullptr;
    eng::Sprite* nyanyi2 = nullptr;
    eng::Sprite* nyanyi1 = nullptr;
    eng::Sprite* glow = nullptr;
    eng::Sprite* huruf[5] = {};
    eng::Sprite* tm = nullptr;
    eng::ProgressTimer* label = nullptr;
    eng::Sprite* logo = nullptr;

private:
    void animateClouds();
    void animateLetters();
    void animateMascot();
    void animateSinger();
};
