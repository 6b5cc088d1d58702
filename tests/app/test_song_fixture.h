// The song screen running in-process: a fresh engine world, the screen built through the
// registry as the runner does, and frames stepped on the virtual clock (1/60 s each).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/ScreenRegistry.h"
#include "eng/audio.h"
#include "eng/director.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/platform.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "song/Lagu6Wollimo.h"

class SongFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path().string() + "/pimmy-song-" + name + "-" +
              std::to_string(::getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/data");
        std::filesystem::create_directories(dir + "/nosound");
        eng::setHeadless(true);
        eng::Files::setAssetRoot(PIMMY_ASSETS_DIR);
        eng::Files::setWritablePath(dir + "/data/");
        eng::Settings::reset();
        eng::EventLog::clearMemory();
        eng::Audio::init(true);
        eng::Audio::setAssetRoot(PIMMY_ASSETS_DIR);
        eng::Director::get().reset();
        eng::Director::get().setFrameSize({1024, 768});
        eng::Director::get().setDesignResolution({1024, 768}, eng::ResolutionPolicy::FixedHeight);
    }

    void TearDown() override {
        eng::Director::get().reset();
        eng::Scheduler::get().clear();
        eng::Audio::end();
        eng::Settings::reset();
        eng::Files::setWritablePath("");
        std::filesystem::remove_all(dir);
    }

    /// Builds the song as the first screen; its time 0 is now.
    void start() {
        eng::Director::get().runWithScene(ScreenRegistry::create("Lagu6Wollimo"));
        frames = 0;
        step();
        song = running();
        ASSERT_NE(song, nullptr);
    }

    /// The song screen of the running scene (nullptr if another screen runs).
    static Lagu6Wollimo* running() {
        eng::Scene* s = eng::Director::get().getRunningScene();
        return s ? dynamic_cast<Lagu6Wollimo*>(s->getChildByTag(1)) : nullptr;
    }

    void step() {
        eng::Director::get().step(kFrame);
        ++frames;
    }
    /// Steps until screen time t (the song was built before its first frame).
    void stepTo(double t) {
        while (now() + 1e-9 < t) step();
    }
    double now() const { return frames * kFrame; }

    static void tap(eng::Vec2 p) {
        eng::InputDispatcher::get().touchBegan(0, p, eng::Director::get().designToView(p));
        eng::InputDispatcher::get().touchEnded(0, p, eng::Director::get().designToView(p));
    }

    static int count(const std::string& needle) {
        int n = 0;
        for (const std::string& l : eng::EventLog::lines())
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }

    std::string dir;
    Lagu6Wollimo* song = nullptr;
    long frames = 0;
};
