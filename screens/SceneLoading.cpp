#include "screens/SceneLoading.h"

#include "eng/progress_timer.h"
#include "screens/ScreenRegistry.h"
#include "services/VornaRes.h"

using namespace eng;

REGISTER_SCREEN(SceneLoading);

namespace {

// A sprite of the image, or an empty one when the image is missing (the miss is already
// logged), so that the timed fill still leads to the menu.
Sprite* picture(const std::string& name) {
    Sprite* s = VornaRes::createSprite(name);
    return s ? s : Sprite::create();
}

const std::vector<TargetRow> kTargets{{0, "SceneMenu"}};

}  // namespace

Scene* SceneLoading::scene() {
    return Screen::makeScene<SceneLoading>("SceneLoading");
}

// No back button: the back key does nothing, there is nowhere to go back to.
bool SceneLoading::build() {
    background = picture("SceneLoading/BackgroundLoading.png");
    background->setPosition(512, 384);
    addChild(background);
    barFrame = picture("SceneLoading/Loading1.png");
    barFrame->setPosition(512, 219);
    addChild(barFrame);

    // Reveals the fill from its left edge.
    bar = ProgressTimer::create(picture("SceneLoading/Loading2.png"));
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(512, 219);
    addChild(bar);

    addMenu({});
    setRows<SceneLoading>(kTargets, nullptr);
    return true;
}

void SceneLoading::playOpening() {
    frozen = true;
    afterOpening();
}

void SceneLoading::afterOpening() {
    frozen = false;
    // Straight to the menu once full: the screen has no closing of its own.
    bar->runAction(sequence({
        progressTo(1.0f, 100),
        delay(0.15f),
        call([this] { afterClosing(); }),
    }));
}
