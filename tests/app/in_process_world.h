// A fresh engine world for a screen running in-process, as the runner would run it: headless,
// the generated assets, a writable folder of the test's own (dir + "/data/"), empty stored
// settings, a silent audio facility and a 1024 x 768 director. The fixtures of particular
// screens derive from it and add their own stepping and fingers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "eng/audio.h"
#include "eng/director.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/main_queue.h"
#include "eng/platform.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "eng/texture.h"
#include "screens/ScreenRegistry.h"

class InProcessWorld : public ::testing::Test {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path().string() + "/pimmy-" + name + "-" +
              std::to_string(::getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/data");
        eng::setHeadless(true);
        eng::Files::setAssetRoot(PIMMY_ASSETS_DIR);
        eng::Files::setWritablePath(dir + "/data/");
        eng::Settings::reset();
        eng::EventLog::clearMemory();
        eng::Audio::init(true);
        eng::Audio::setAssetRoot(PIMMY_ASSETS_DIR);
        eng::Director& d = eng::Director::get();
        d.reset();
        d.setFrameSize({1024, 768});
        d.setDesignResolution({1024, 768}, eng::ResolutionPolicy::FixedHeight);
    }

    void TearDown() override {
        eng::InputDispatcher::get().reset();
        eng::Director::get().reset();
        eng::Scheduler::get().clear();
        eng::drainMainThreadQueue();
        eng::drainAutoreleasePool();
        // Later tests in this process may load other pictures under the same names.
        eng::TextureCache::get().removeAll();
        eng::Audio::end();
        eng::Settings::reset();
        eng::Files::setWritablePath("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    /// The running screen as class T (nullptr when another screen runs).
    template <class T>
    static T* running() {
        eng::Scene* s = eng::Director::get().getRunningScene();
        return s ? dynamic_cast<T*>(s->getChildByTag(1)) : nullptr;
    }
    /// The running screen's class name.
    static std::string runningScreen() {
        eng::Scene* s = eng::Director::get().getRunningScene();
        eng::Node* screen = s ? s->getChildByTag(1) : nullptr;
        return screen ? screen->getAttribute("screen") : "";
    }
    /// A finger down and up at design point p, through the real dispatch, before the next frame.
    static void tapAt(eng::Vec2 p) {
        eng::InputDispatcher& in = eng::InputDispatcher::get();
        in.touchBegan(0, p, eng::Director::get().designToView(p));
        in.touchEnded(0, p, eng::Director::get().designToView(p));
    }

    std::string dir;
};
