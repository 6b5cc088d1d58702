#include "app/AppDelegate.h"

#include "drawing/PictureRecovery.h"
#include "eng/audio.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/layer.h"
#include "host/HostBridge.h"
#include "host/VornaCrossAds.h"
#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaUserData.h"

using namespace eng;

namespace {
const Size kDesignSize{1024.0f, 768.0f};

// Fixed height up to 4:3; wider than that, the whole design space with bars instead of cutting it.
void chooseDesignResolution() {
    Director& director = Director::get();
    director.setDesignResolution(kDesignSize, ResolutionPolicy::FixedHeight);
    if (director.getWinSize().width > kDesignSize.width)
        director.setDesignResolution(kDesignSize, ResolutionPolicy::ShowAll);
}
}  // namespace

AppDelegate::AppDelegate() { eng::log("main: application delegate created"); }

AppDelegate::~AppDelegate() { MultiChannelAudio::end(); }

bool AppDelegate::applicationDidFinishLaunching(const std::string& firstScreen) {
    Director& director = Director::get();
    director.setAnimationInterval(1.0 / 60);
    chooseDesignResolution();
    // A resized window is shown as a launch at its new size would be.
    director.onFrameResized = chooseDesignResolution;

    // Before anything writes: what an earlier run left half written (quit during a download,
    // killed during a save) is dropped.
    const std::string data = Files::writablePath();
    Files::removeStaleTemporaries(data);
    Files::removeStaleTemporaries(data + "internal/");
    HostBridge::get().removeUnfinishedCopies();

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
