// Particle cost per frame: three full explosion-style emitters of 700 particles (the flower
// bursts of the song screen), updated and drawn to the null backend.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "eng/layer.h"
#include "eng/particles.h"
#include "eng/renderer.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Three endless bursts, run for a second so they are full: from then on each particle that
// dies is replaced in the same frame.
std::vector<RefPtr<ParticleSystem>> makeBursts(Node* root) {
    std::vector<RefPtr<ParticleSystem>> out;
    const float xs[3] = {300, 512, 724};
    for (float x : xs) {
        ParticleSystem* ps = ParticleSystem::createExplosion();
        ps->setDuration(ParticleSystem::kDurationInfinity);
        ps->setLife(0.3f);
        ps->setStartSpin(1440);
        ps->setSpeed(20);
        ps->setBlendAdditive(true);
        ps->setPosition(x, 400);
        root->addChild(ps);
        out.emplace_back(ps);
    }
    for (int f = 0; f < 60; ++f)
        for (auto& ps : out) ps->update(kFrame);
    return out;
}

void BM_ParticlesUpdate(benchmark::State& state) {
    RefPtr<Node> root = Node::create();
    auto bursts = makeBursts(root.get());
    for (auto _ : state) {
        for (auto& ps : bursts) ps->update(kFrame);
        benchmark::DoNotOptimize(bursts[0]->getParticleCount());
    }
    state.SetItemsProcessed(state.iterations() * 3 * 700);
}
BENCHMARK(BM_ParticlesUpdate);

void BM_ParticlesDraw(benchmark::State& state) {
    RefPtr<Node> root = Node::create();
    auto bursts = makeBursts(root.get());
    auto backend = makeNullBackend(1024, 768);
    Renderer renderer(backend.get());
    for (auto _ : state) {
        root->visit(renderer, Affine(), 255);
        renderer.flush();
        backend->present();
    }
    state.SetItemsProcessed(state.iterations() * 3 * 700);
}
BENCHMARK(BM_ParticlesDraw);

void BM_ParticlesFrame(benchmark::State& state) {
    RefPtr<Node> root = Node::create();
    auto bursts = makeBursts(root.get());
    auto backend = makeNullBackend(1024, 768);
    Renderer renderer(backend.get());
    for (auto _ : state) {
        for (auto& ps : bursts) ps->update(kFrame);
        root->visit(renderer, Affine(), 255);
        renderer.flush();
        backend->present();
    }
    state.SetItemsProcessed(state.iterations() * 3 * 700);
}
BENCHMARK(BM_ParticlesFrame);

}  // namespace

// The benchmark binary gathers several files; this main steps aside for a strong one elsewhere.
extern "C++" __attribute__((weak)) int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
