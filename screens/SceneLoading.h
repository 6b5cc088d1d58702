// Between the splash and the main menu: a loading picture whose bar fills in one second, after
// which the menu opens. Nothing is really loaded; the bar is timed and input cannot hurry it.
#pragma once

#include "screens/Screen.h"

namespace eng {
class ProgressTimer;
}

class SceneLoading : public Screen {
public:
    static eng::Scene* scene();

    bool build() override;

    void playOpening() override;
    /// Lets touches in and starts the timed fill that leads to the menu.
    void afterOpening();

    eng::Sprite* background = nullptr;
    eng::Sprite* barFrame = nullptr;
    eng::ProgressTimer* bar = nullptr;
};
