// The coloring book's two hot paths on the 1024 x 768 software renderer the headless runner
// draws with: one crayon move of 1,000 design units at each dot size (1,000 stamps into the
// canvas in one begin/end pair), and a brush tap on the region with the most pixels of all six
// pictures (and, for comparison, a tap off every shape that tests every region before the
// background).
#include <benchmark/benchmark.h>

#include <memory>

#include "drawing/SceneGameColoringBook.h"
#include "bench/headless_world.h"
#include "eng/audio.h"
#include "eng/backend.h"
#include "eng/director.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/image.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/platform.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "screens/ScreenRegistry.h"
#include "services/CustomVar.h"
#include "services/VornaUserData.h"

using namespace eng;

namespace {

// Sends synthetic touches to a real coloring book scene and times how long handling them takes.
// The fixture sets up the headless world, a software backend and a renderer, open() starts one
// picture, and touch() passes design points to the input dispatcher. Choosing the region and a
// point on it happens before the timed loops. Those loops never step the director, so they measure
// only the work done while a touch is being delivered.
constexpr double kFrame = 1.0 / 60.0;

class ColoringBench : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        startHeadlessWorld();
        VornaUserData::init();
        backend = makeSoftwareBackend(1024, 768);
        renderer = std::make_unique<Renderer>(backend.get());
        // The director gets a raw pointer while the fixture keeps ownership, so it must be
        // detached before the renderer is destroyed.
        Director::get().setRenderer(renderer.get());
    }
    void TearDown(const benchmark::State&) override {
        InputDispatcher::get().reset();
        Director::get().reset();
        Director::get().setRenderer(nullptr);
        Scheduler::get().clear();
        // The renderer was built on the backend's raw pointer, so it goes first.
        renderer.reset();
        backend.reset();
        Audio::end();
    }

    SceneGameColoringBook* open(int picture) {
        Director::get().reset();
        // The picture number, counted from 1, reaches the scene through this global, so it is set
        // before the scene is created.
        CustomVar::indeksGambar = picture;
        Director::get().runWithScene(ScreenRegistry::create("SceneGameColoringBook"));
        // 100 steps of 1/60 s give the scene about 1.67 seconds to open before any touch.
        for (int i = 0; i < 100; ++i) Director::get().step(kFrame);
        Scene* s = Director::get().getRunningScene();
        return s ? dynamic_cast<SceneGameColoringBook*>(s->getChildByTag(1)) : nullptr;
    }

    // Phase 0 presses, 1 moves and 2 releases, always with touch id 0; other values do nothing.
    static void touch(int phase, Vec2 p) {
        Vec2 v = Director::get().designToView(p);
        if (phase == 0) InputDispatcher::get().touchBegan(0, p, v);
        if (phase == 1) InputDispatcher::get().touchMoved(0, p, v);
        if (phase == 2) InputDispatcher::get().touchEnded(0, p, v);
    }

    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<Renderer> renderer;
};

// The argument is the dot-size toggle's state: dots of 10, 20 and 30 pixels.
BENCHMARK_DEFINE_F(ColoringBench, CrayonDragOf1000Units)(benchmark::State& state) {
    SceneGameColoringBook* book = open(1);
    if (!book) {
        state.SkipWithError("no coloring book");
        return;
    }
    book->buttonDot->setSelectedIndex(int(state.range(0)));
    // The callback is run by hand after the index is set, with the toggle itself as sender.
    book->ButtonDotCallback(book->buttonDot);
    // 800 across and 600 up: exactly 1,000 units per move.
    const Vec2 a{180, 160}, b{980, 760};
    // The press stays outside the timed loop, so each iteration is a single move. The first goes
    // from a to b, the next back to a, and so on.
    touch(0, a);
    bool there = false;
    for (auto _ : state) {
        touch(1, there ? a : b);
        there = !there;
    }
    touch(2, a);
    // A fixed figure, not one counted during the run.
    state.counters["stamps/move"] = 1000;
    state.counters["dot"] = book->dot->getContentSize().width;
}
BENCHMARK_REGISTER_F(ColoringBench, CrayonDragOf1000Units)->Arg(0)->Arg(1)->Arg(2);

// The region with the most non-transparent pixels of all six pictures, and a point on it.
struct Biggest {
    int picture = 0, region = 0;
    long pixels = 0;
};
Biggest biggestRegion() {
    Biggest best;
    for (int n = 1; n <= 6; ++n)
        for (int k = 1; k <= SceneGameColoringBook::kRegionCount[n - 1]; ++k) {
            char path[96];
            std::snprintf(path, sizeof path, "gfx/SceneGameColoringBooks/Line%dShape%d.png", n, k);
            auto img = loadImageFile(path);
            if (!img) continue;
            long count = 0;
            for (size_t i = 0; i < img->rgba.size(); i += 4)
                count += (img->rgba[i] | img->rgba[i + 1] | img->rgba[i + 2] | img->rgba[i + 3]) != 0;
            // The strict comparison keeps the earlier region on a tie. If no picture loads, or all
            // are transparent, picture stays 0 and the caller reports an error.
            if (count > best.pixels) best = {n, k, count};
        }
    return best;
}

// Scans region k, counted from 1, on a 4-unit grid and returns the first world point where k is
// opaque and every lower-numbered region is transparent. For k = 3, regions 1 and 2 are both
// asked, each in its own node space. Returns {-1, -1} when no such point exists.
Vec2 pointOn(SceneGameColoringBook* book, int k) {
    Sprite* r = book->regions[k - 1];
    for (float y = 0; y < r->getContentSize().height; y += 4)
        for (float x = 0; x < r->getContentSize().width; x += 4) {
            Vec2 world = r->convertToWorldSpace({x, y});
            if (world.x > 160 && world.y > 160 && book->tapOnNonTransparent(k, {x, y})) {
                bool first = true;
                for (int j = 1; j < k && first; ++j)
                    first = !book->tapOnNonTransparent(j, book->regions[j - 1]->convertToNodeSpace(world));
                if (first) return world;
            }
        }
    return {-1, -1};
}

BENCHMARK_F(ColoringBench, BrushTapOnTheBiggestRegion)(benchmark::State& state) {
    const Biggest big = biggestRegion();
    SceneGameColoringBook* book = big.picture ? open(big.picture) : nullptr;
    if (!book) {
        state.SkipWithError("no coloring book");
        return;
    }
    book->buttonSwitch->setSelectedIndex(1);
    book->ButtonSwitchCallback(book->buttonSwitch);
    const Vec2 p = pointOn(book, big.region);
    if (p.x < 0) {
        state.SkipWithError("no point on the region");
        return;
    }
    for (auto _ : state) {
        touch(0, p);
        touch(2, p);
    }
    // A region that is still white means the taps never coloured it, so the timing is reported as
    // an error.
    if (book->regions[big.region - 1]->getColor() == Color3B::WHITE) state.SkipWithError("the tap missed");
    state.counters["picture"] = big.picture;
    state.counters["region"] = big.region;
    state.counters["pixels"] = double(big.pixels);
    // Clears the event log's memory once the timed loop is over, so its cost is not measured.
    EventLog::clearMemory();
}

BENCHMARK_F(ColoringBench, BrushTapThroughEveryRegionToTheBackground)(benchmark::State& state) {
    SceneGameColoringBook* book = open(5);
    if (!book) {
        state.SkipWithError("no coloring book");
        return;
    }
    book->buttonSwitch->setSelectedIndex(1);
    book->ButtonSwitchCallback(book->buttonSwitch);
    const Vec2 p{880, 560};
    for (auto _ : state) {
        touch(0, p);
        touch(2, p);
    }
    state.counters["regions"] = book->regionCount;
    EventLog::clearMemory();
}

}  // namespace
