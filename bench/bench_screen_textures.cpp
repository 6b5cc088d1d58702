// Each screen of the tour built cold on the software backend (nothing cached; its pictures
// decoded on the worker threads and taken in its build), with what its textures hold once it has
// played a second: `textureMB`, the pixels as stored (the pieces of trimmed pictures), beside
// `wholeMB`, the same pictures at their whole size, and `pictures`.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/headless_world.h"
#include "eng/audio.h"
#include "eng/backend.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/platform.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "eng/texture.h"
#include "screens/ScreenRegistry.h"

using namespace eng;

namespace {

const char* const kTour[] = {"SceneSplash",
                             "SceneLoading",
                             "SceneMenu",
                             "SceneDialogGame",
                             "SceneGameColoringBookPilihGambar",
                             "SceneGameColoringBook",
                             "SceneGameStickerBooks",
                             "SceneGameMemory",
                             "SceneGameDayCare1",
                             "SceneGameDayCare2",
                             "SceneGamePaintTheLamb",
                             "SceneGameLambAdventure",
                             "SceneResults",
                             "Lagu6Wollimo",
                             "SceneForParents",
                             "SceneDialogSettings",
                             "SceneDialogExit"};

void dropAll() {
    Director::get().reset();
    Scheduler::get().clear();
    TextureCache::get().removeAll();
    drainAutoreleasePool();
}

void ScreenTextures(benchmark::State& state) {
    const std::string screen = kTour[state.range(0)];
    startHeadlessWorld();
    auto backend = makeSoftwareBackend(1024, 768);
    auto renderer = std::make_unique<Renderer>(backend.get());
    Director::get().setRenderer(renderer.get());
    for (auto _ : state) {
        state.PauseTiming();
        dropAll();
        state.ResumeTiming();
        Director::get().runWithScene(ScreenRegistry::create(screen));
        Director::get().step(0);
    }
    for (int frame = 0; frame < 60; ++frame) Director::get().step(1.0f / 60);
    TextureCache::get().finishLoading();
    size_t whole = 0;
    for (const std::string& p : TextureCache::get().paths()) {
        const Texture* t = TextureCache::get().find(p);
        whole += size_t(t->width()) * size_t(t->height()) * 4;
    }
    state.SetLabel(screen);
    state.counters["textureMB"] = double(TextureCache::get().pixelBytes()) / (1 << 20);
    state.counters["wholeMB"] = double(whole) / (1 << 20);
    state.counters["pictures"] = double(TextureCache::get().size());
    dropAll();
    Director::get().setRenderer(nullptr);
    renderer.reset();
    Audio::end();
}

BENCHMARK(ScreenTextures)->DenseRange(0, int(std::size(kTour)) - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
