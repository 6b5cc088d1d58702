#include "app/AppDelegate.h"

#include "app/ScreenRegistry.h"
#include "drawing/PictureRecovery.h"
#include "eng/audio.h"
#include "eng/director.h"
#include "eng/layer.h"
#include "host/VornaCrossAds.h"
#include "services/GlobalVar.h"
#include "services/VornaUserData.h"

using namespace eng;

namespace {
const Size kDesignSize{1024.0f, 768.0f};
}

AppDelegate::AppDelegate() { eng::log("main: application delegate created"); }

AppDelegate::~AppDelegate() { MultiChannelAudio::end(); }

bool AppDelegate::applicationDidFinishLaunching(const std::string& firstScreen) {
    Director& director = Director::get();
    director.setAnimationInterval(1.0 / 60);
    director.setDesignResolution(kDesignSize, ResolutionPolicy::FixedHeight);
    // Wider than 4:3: show the whole design space with bars instead of cutting it.
    if (director.getWinSize().width > kDesignSize.width)
        director.setDesignResolution(kDesignSize, ResolutionPolicy::ShowAll);

    VornaCrossAds::initWithPackageName(GlobalVar::jniGetPackageName());
    VornaUserData::init();
    capture::recoverSavedPictures();

    std::string name = firstScreen.empty() ? "SceneSplash" : firstScreen;
    Scene* first = ScreenRegistry::create(name);
    if (!first) {
        eng::log("no screen class %s", name.c_str());
        return true;
    }
    director.runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::get().stopAnimation();
    MultiChannelAudio::pauseAll();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::get().startAnimation();
    MultiChannelAudio::resumeAll();
}
