// Building the song screen against decoding its pictures: every PNG the song uses decoded one
// after another on one thread (the reference), the cold build (nothing cached: decoded on the
// worker threads, uploaded into the software renderer on the main thread), the same build
// decoding each picture where it is asked for, and the warm build (every picture cached). Then
// the largest pictures alone: decoded whole on one thread, and through the decode pool, which
// splits a picture stored in segments over its workers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/headless_world.h"
#include "eng/audio.h"
#include "eng/backend.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/image.h"
#include "eng/layer.h"
#include "eng/platform.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "eng/texture.h"
#include "screens/ScreenRegistry.h"

using namespace eng;

namespace {

class SongBuild : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        startHeadlessWorld();
        backend_ = makeSoftwareBackend(1024, 768);
        renderer_ = std::make_unique<Renderer>(backend_.get());
        Director::get().setRenderer(renderer_.get());
        // The pictures of the song: whatever one build of it puts in the cache.
        dropSong();
        build();
        paths_ = TextureCache::get().paths();
        bytes_ = TextureCache::get().pixelBytes();
    }
    void TearDown(const benchmark::State&) override {
        dropSong();
        TextureCache::get().setParallelDecoding(true);
        Director::get().setRenderer(nullptr);
        renderer_.reset();
        Audio::end();
    }

    // A song built and handed to the director, and every one of its pictures decoded and ready
    // (the director itself waits only for those a frame draws).
    static void build() {
        Director::get().runWithScene(ScreenRegistry::create("Lagu6Wollimo"));
        Director::get().step(0);
        TextureCache::get().finishLoading();
    }
    static void dropSong() {
        Director::get().reset();
        Scheduler::get().clear();
        TextureCache::get().removeAll();
    }
    void count(benchmark::State& state) const {
        state.counters["pngs"] = double(paths_.size());
        state.counters["textureMB"] = double(bytes_) / (1 << 20);
    }

    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<std::string> paths_;
    size_t bytes_ = 0;
};

// The reference: every picture of the song decoded on this one thread.
BENCHMARK_DEFINE_F(SongBuild, DecodeSingleThreaded)(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& p : paths_)
            benchmark::DoNotOptimize(loadImageFile(Files::fullPathForAsset(p)));
    count(state);
}
BENCHMARK_REGISTER_F(SongBuild, DecodeSingleThreaded)->Unit(benchmark::kMillisecond)->UseRealTime();

void coldBuilds(SongBuild& song, benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SongBuild::dropSong();
        state.ResumeTiming();
        SongBuild::build();
    }
    song.count(state);
}

BENCHMARK_DEFINE_F(SongBuild, Cold)(benchmark::State& state) {
    coldBuilds(*this, state);
}
BENCHMARK_REGISTER_F(SongBuild, Cold)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cold build as it was: each picture decoded on the main thread where it is asked for.
BENCHMARK_DEFINE_F(SongBuild, ColdDecodingInPlace)(benchmark::State& state) {
    TextureCache::get().setParallelDecoding(false);
    coldBuilds(*this, state);
}
BENCHMARK_REGISTER_F(SongBuild, ColdDecodingInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh song while one is running (replay): every picture is already there.
BENCHMARK_DEFINE_F(SongBuild, Warm)(benchmark::State& state) {
    for (auto _ : state) {
        RefPtr<Scene> s(ScreenRegistry::create("Lagu6Wollimo"));
        TextureCache::get().finishLoading();
        benchmark::DoNotOptimize(s.get());
        state.PauseTiming();
        s.reset();
        drainAutoreleasePool();
        state.ResumeTiming();
    }
    count(state);
}
BENCHMARK_REGISTER_F(SongBuild, Warm)->Unit(benchmark::kMillisecond)->UseRealTime();

// The day care's sitting-lamb sheet (the largest picture) and a 1024 x 768 background.
const char* const kLargePictures[] = {"gfx/SceneGameDayCare1/DombaDuduk.png", "gfx/Background.png"};

void largePicture(benchmark::State& state) {
    setHeadless(true);
    Files::setAssetRoot(PIMMY_ASSETS_DIR);
    const std::string path = kLargePictures[state.range(0)];
    state.SetLabel(path);
}

void PictureDecodeWholeFile(benchmark::State& state) {
    largePicture(state);
    const std::string full = Files::fullPathForAsset(kLargePictures[state.range(0)]);
    for (auto _ : state) {
        ImageLayout layout;
        benchmark::DoNotOptimize(loadStoredImageFile(full, layout));
    }
}
BENCHMARK(PictureDecodeWholeFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// As a screen asks for it: queued, then waited for (the waiting thread helps).
void PictureDecodePool(benchmark::State& state) {
    largePicture(state);
    const std::string path = kLargePictures[state.range(0)];
    for (auto _ : state) {
        TextureCache::get().removeAll();
        benchmark::DoNotOptimize(TextureCache::get().addImage(path));
        TextureCache::get().finishLoading();
        state.PauseTiming();
        drainAutoreleasePool();
        state.ResumeTiming();
    }
    TextureCache::get().removeAll();
    drainAutoreleasePool();
}
BENCHMARK(PictureDecodePool)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
