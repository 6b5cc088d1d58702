// One frame of the song at its busiest: verse 1 just after stage time 12.8, with the three
// flower bursts of 700 particles each, every farm character dancing, the clouds drifting and a
// lyric line colouring in. Update alone, drawing alone (into a backend that draws nothing and
// into the 1024 x 768 software renderer), and both together.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/headless_world.h"
#include "eng/audio.h"
#include "eng/backend.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/layer.h"
#include "eng/particles.h"
#include "eng/platform.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "screens/ScreenRegistry.h"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Verse 1 stage time 12.8, plus half a second for the bursts to fill.
constexpr double kBusy = 10.15 + 12.8 + 0.5;
// The bursts emit for 11 s; measure inside that window only.
constexpr double kBusyUntil = 10.15 + 12.8 + 10.5;

class SongBusy : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        startHeadlessWorld();
        restart();
    }
    void TearDown(const benchmark::State&) override {
        Director::get().setRenderer(nullptr);
        Director::get().reset();
        Scheduler::get().clear();
        Audio::end();
    }

    // A fresh song stepped to the busy moment.
    void restart() {
        Director::get().reset();
        Scheduler::get().clear();
        Director::get().runWithScene(ScreenRegistry::create("Lagu6Wollimo"));
        songTime = 0;
        while (songTime < kBusy) stepFrame();
    }
    void stepFrame() {
        Director::get().step(kFrame);
        songTime += kFrame;
    }
    // One frame on, starting the song again (untimed) when the bursts are about to end.
    void advance(benchmark::State& state) {
        if (songTime > kBusyUntil) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        stepFrame();
    }

    static int liveParticles() {
        int n = 0;
        Scene* s = Director::get().getRunningScene();
        if (!s) return 0;
        for (Node* screen : s->getChildren())
            for (Node* c : screen->getChildren())
                if (auto* p = dynamic_cast<ParticleSystem*>(c)) n += p->getParticleCount();
        return n;
    }

    double songTime = 0;
};

BENCHMARK_DEFINE_F(SongBusy, Update)(benchmark::State& state) {
    for (auto _ : state) advance(state);
    state.counters["particles"] = liveParticles();
}
BENCHMARK_REGISTER_F(SongBusy, Update)->Unit(benchmark::kMicrosecond);

// Frames drawn into `backend`; with `step`, the song also moves on a frame before each draw.
void drawFrames(SongBusy& song, benchmark::State& state, RenderBackend& backend, bool step) {
    Renderer renderer(&backend);
    Director::get().setRenderer(&renderer);
    for (auto _ : state) {
        if (step) song.advance(state);
        Director::get().drawFrame();
        backend.present();
    }
    state.counters["quads/frame"] = double(renderer.quadsSubmitted) / double(state.iterations());
    Director::get().setRenderer(nullptr);
}

BENCHMARK_DEFINE_F(SongBusy, DrawNull)(benchmark::State& state) {
    drawFrames(*this, state, *makeNullBackend(1024, 768), false);
    state.counters["particles"] = liveParticles();
}
BENCHMARK_REGISTER_F(SongBusy, DrawNull)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(SongBusy, DrawSoftware1024x768)(benchmark::State& state) {
    drawFrames(*this, state, *makeSoftwareBackend(1024, 768), false);
}
BENCHMARK_REGISTER_F(SongBusy, DrawSoftware1024x768)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(SongBusy, UpdateAndDrawNull)(benchmark::State& state) {
    drawFrames(*this, state, *makeNullBackend(1024, 768), true);
}
BENCHMARK_REGISTER_F(SongBusy, UpdateAndDrawNull)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(SongBusy, UpdateAndDrawSoftware1024x768)(benchmark::State& state) {
    drawFrames(*this, state, *makeSoftwareBackend(1024, 768), true);
}
BENCHMARK_REGISTER_F(SongBusy, UpdateAndDrawSoftware1024x768)->Unit(benchmark::kMillisecond);

// Tearing the song down in the middle of verse 1, when every routine, lyric wipe and burst
// is running: exit, cleanup and release of every node with its actions and timers.
BENCHMARK_DEFINE_F(SongBusy, Teardown)(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        restart();
        state.ResumeTiming();
        Director::get().reset();
        Scheduler::get().update(0);  // the compaction of what the teardown stopped
    }
}
BENCHMARK_REGISTER_F(SongBusy, Teardown)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
