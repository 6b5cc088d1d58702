// The song screen running in-process: a fresh engine world, the screen built through the
// registry as the runner does, and frames stepped on the virtual clock (1/60 s each).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "eng/audio.h"
#include "eng/director.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/platform.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "in_process_world.h"
#include "screens/ScreenRegistry.h"
#include "song/Lagu6Wollimo.h"

class SongFixture : public InProcessWorld {
protected:
    void SetUp() override {
        InProcessWorld::SetUp();
        std::filesystem::create_directories(dir + "/nosound");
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
    static Lagu6Wollimo* running() { return InProcessWorld::running<Lagu6Wollimo>(); }

    void step() {
        eng::Director::get().step(kFrame);
        ++frames;
    }
    /// Steps until screen time t (the song was built before its first frame).
    void stepTo(double t) {
        while (now() + 1e-9 < t) step();
    }
    double now() const { return frames * kFrame; }

    static int count(const std::string& needle) {
        int n = 0;
        for (const std::string& l : eng::EventLog::lines())
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }

    Lagu6Wollimo* song = nullptr;
    long frames = 0;
};
