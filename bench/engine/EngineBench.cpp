// One frame of a world with 5,000 active objects, 2,000 of them carrying a component that updates;
// reports the cost per updating component and the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include "engine/app/AllocCounter.h"
#include "engine/core/World.h"

namespace {

// Builds a synthetic scene and times two operations on it: a whole world tick, and switching the
// root objects off and on. Both benchmarks share the same scene builder, which ticks once before
// timing begins, and both take allocations as the difference between two readings of one counter.
// This component gives the tick real work by writing a new rotation on each update.
struct Spinner : fl::Component {
    float angle = 0;
    void Update() override {
        angle += 90.0f * fl::Time::deltaTime();
        transform().SetLocalEulerAngles({0, angle, 0});
    }
};

// Overrides nothing, so these objects add to the object count without an update body of their own.
struct Idle : fl::Component {};

void BuildScene(fl::World& world) {
    // 50 roots with 99 children each: 50 + 4,950 = 5,000 objects.
    for (int piece = 0; piece < 50; ++piece) {
        fl::GameObject* root = world.CreateGameObject("piece");
        for (int i = 0; i < 99; ++i) {
            fl::GameObject* g = world.CreateGameObject("item", root);
            // The index runs on across pieces, so the two kinds stay interleaved: items 0, 1, 5
            // and 6 spin, while 2, 3 and 4 idle.
            if ((piece * 99 + i) % 5 < 2)
                g->AddComponent<Spinner>();
            else
                g->AddComponent<Idle>();
        }
    }
    // Keeps first-tick work out of the timed loops.
    world.Tick(1.0 / 60);  // Start everything
}

void BM_SteadyFrame(benchmark::State& state) {
    fl::World world;
    BuildScene(world);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = fl::AllocCounter::Count();
        world.Tick(1.0 / 60);
        allocs += fl::AllocCounter::Count() - before;
        ++frames;
    }
    state.counters["objects"] = static_cast<double>(world.liveObjectCount());
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    // Inverting the rate gives elapsed time divided by this count, in seconds per update.
    state.counters["nsPerUpdate"] = benchmark::Counter(static_cast<double>(frames) * 2000.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_ActivateDeactivatePool(benchmark::State& state) {
    fl::World world;
    BuildScene(world);
    auto& roots = world.roots();
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = fl::AllocCounter::Count();
        // No tick runs inside the loop, so only the work done within the SetActive calls is
        // measured.
        for (auto& r : roots) {
            r->SetActive(false);
            r->SetActive(true);
        }
        allocs += fl::AllocCounter::Count() - before;
        ++frames;
    }
    state.counters["allocsPerCycle"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_ActivateDeactivatePool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
