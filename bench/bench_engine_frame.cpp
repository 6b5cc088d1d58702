// One engine frame: 160 sprites with running actions and three emitters of 700 particles,
// updated and drawn, first into a backend that draws nothing, then by the software renderer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "eng/actions.h"
#include "eng/backend.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/layer.h"
#include "eng/particles.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"
#include "eng/sprite.h"
#include "eng/texture.h"

using namespace eng;

namespace {

// Fills every pixel with one opaque color. The width is widened to size_t first, so the whole
// product is computed in that type.
Texture* solidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return Texture::createWithPixels(w, h, std::move(px));
}

// A busy scene: a background, 160 sprites of four pictures dancing, three full emitters.
Scene* buildBusyScene() {
    Scene* scene = Scene::create();
    Sprite* bg = Sprite::createWithTexture(solidTexture(1024, 768, 140, 210, 255));
    bg->setPosition(512, 384);
    scene->addChild(bg);
    // Four textures are shared by all 160 sprites, 40 sprites to each.
    Texture* pics[4] = {solidTexture(120, 90, 255, 250, 240), solidTexture(64, 64, 232, 80, 91),
                        solidTexture(90, 140, 122, 92, 255), solidTexture(48, 48, 255, 180, 59)};
    for (int i = 0; i < 160; ++i) {
        Sprite* s = Sprite::createWithTexture(pics[i % 4]);
        // A grid of 16 columns and 10 rows: sprite 17 starts at (102, 130) and the last one, 159,
        // at (970, 690), inside the 1024 x 768 design area.
        s->setPosition(float(40 + (i % 16) * 62), float(60 + (i / 16) * 70));
        scene->addChild(s, i % 3);
        // The paired moves and turns cancel out every 0.8 s, so the sprites stay near their places
        // however many frames are run.
        s->runAction(repeatForever(sequence({moveBy(0.4f, {15, 0}), moveBy(0.4f, {-15, 0})})));
        s->runAction(repeatForever(sequence({rotateBy(0.8f, 10), rotateBy(0.8f, -10)})));
        if (i % 2) s->runAction(repeatForever(jumpBy(0.8f, {0, 0}, 15, 2)));
    }
    for (int i = 0; i < 3; ++i) {
        ParticleSystem* p = ParticleSystem::createExplosion();
        // Without an endless duration the emitters could run dry during a long measurement, and
        // later frames would cost less than early ones.
        p->setDuration(ParticleSystem::kDurationInfinity);
        p->setLife(0.3f);
        p->setSpeed(20);
        p->setPosition(200.0f + i * 300, 300);
        scene->addChild(p, 5);
    }
    return scene;
}

// Builds the scene and runs 60 frames, one second against a particle life of 0.3 s. No renderer is
// set here: each benchmark brings its own backend and renderer.
class FrameFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        Director::get().reset();
        Director::get().setFrameSize({1024, 768});
        Director::get().setDesignResolution({1024, 768}, ResolutionPolicy::FixedHeight);
        Director::get().runWithScene(buildBusyScene());
        // Fill the emitters before measuring.
        for (int i = 0; i < 60; ++i) Director::get().step(1.0 / 60);
    }
    void TearDown(const benchmark::State&) override {
        // The renderer was a local of the benchmark body and is already destroyed, so the director
        // must drop its pointer before anything else is done with it.
        Director::get().setRenderer(nullptr);
        Director::get().reset();
        Scheduler::get().clear();
    }
};

BENCHMARK_DEFINE_F(FrameFixture, UpdateAndSubmit)(benchmark::State& state) {
    auto backend = makeNullBackend(1024, 768);
    Renderer renderer(backend.get());
    Director::get().setRenderer(&renderer);
    for (auto _ : state) {
        Director::get().step(1.0 / 60);
        Director::get().drawFrame();
        backend->present();
    }
    // The renderer is new for this run and its count grows over the whole loop, so dividing by the
    // iterations gives the average per frame.
    state.counters["quads/frame"] = double(renderer.quadsSubmitted) / double(state.iterations());
}
BENCHMARK_REGISTER_F(FrameFixture, UpdateAndSubmit)->Unit(benchmark::kMicrosecond);

// Runs the same loop as UpdateAndSubmit, so the difference between the two times is roughly the
// cost of the software drawing.
BENCHMARK_DEFINE_F(FrameFixture, UpdateAndSoftwareDraw1024x768)(benchmark::State& state) {
    auto backend = makeSoftwareBackend(1024, 768);
    Renderer renderer(backend.get());
    Director::get().setRenderer(&renderer);
    for (auto _ : state) {
        Director::get().step(1.0 / 60);
        Director::get().drawFrame();
        backend->present();
    }
}
BENCHMARK_REGISTER_F(FrameFixture, UpdateAndSoftwareDraw1024x768)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main(), so a program may contain this line only once.
BENCHMARK_MAIN();
