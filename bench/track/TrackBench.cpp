// The streaming track at full speed with every piece's contents live (obstacles, trains, coins,
// colliders), headless: simulation time and heap allocations per frame; the frames of a scene swap
// (the balloon's and the end of the bonus road's SetNewScene) and of the bonus-road transfer
// (SetBonusScene, the backward run until the road is in place): the slowest frame and the heap
// allocations across each; and the time to build the pool from the shipped lane maps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/app/AllocCounter.h"
#include "engine/app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "game/GameModule.h"
#include "game/core/ModulesController.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/TerrainController.h"

namespace {

using game::ModulesController;

struct TrackWorld {
    fl::World world;
    game::TerrainController* track = nullptr;
    // With `raceSeed`, the track of an online race: everything on each piece drawn from the seed.
    explicit TrackWorld(std::optional<std::uint32_t> raceSeed = std::nullopt) {
        fl::AppConfig config;
        config.headless = true;
        std::string error;
        fl::ContentLoader::Install(world);
        fl::RegisterEngineComponents();
        game::RegisterGameComponents();
        fl::InstallEngineSystems(world, config, nullptr, error);
        ModulesController::ResetToClassDefaults();
        // The loading scene builds the pool; the track runs on its own here, without the runner and
        // the run flow of the main scene.
        world.LoadSceneNow("Loading");
        world.DestroyImmediate(world.Find("Loading"));
        auto* pool = world.FindObjectOfType<game::CreatePoolTerrainsController>();
        pool->CallStart();
        ModulesController::poolTerrains = pool;
        while (!pool->complete()) world.Tick(0.02);
        track = world.CreateGameObject("Main Camera")->AddComponent<game::TerrainController>();
        track->listIndexScenesNormal = {0, 1, 3};
        track->listIndexScenesBonus = {2};
        track->numEditSpeed = 25;
        track->maxShowTerrainFront = 5;
        world.Tick(1.0 / 60);
        ModulesController::gameGuide = "NO";
        ModulesController::statusGame = game::StatusGame::play;
        ModulesController::speedGame = ModulesController::maxSpeedGame;
        ModulesController::mainCharacter.Reset();
        if (raceSeed) track->StartFreshWithSeed(*raceSeed);
        track->ResetTerrain();
        for (int i = 0; i < 600; ++i) world.Tick(1.0 / 60);  // every piece has been chained and reset once
    }
};

void StreamingFrames(benchmark::State& state, std::optional<std::uint32_t> raceSeed) {
    TrackWorld w(raceSeed);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        ModulesController::statusGame = game::StatusGame::play;
        ModulesController::speedGame = ModulesController::maxSpeedGame;
        const uint64_t before = fl::AllocCounter::Count();
        w.world.Tick(1.0 / 60);
        allocs += fl::AllocCounter::Count() - before;
        ++frames;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(w.world.liveObjectCount());
}

void BM_StreamingFrame(benchmark::State& state) { StreamingFrames(state, std::nullopt); }
BENCHMARK(BM_StreamingFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same on a race's track, where each chained piece keys its contents' draws.
void BM_StreamingFrameRace(benchmark::State& state) { StreamingFrames(state, 2837461923u); }
BENCHMARK(BM_StreamingFrameRace)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One timed frame; `call` runs inside it, before the tick (the frame the player sees it in).
double TimedFrame(TrackWorld& w, uint64_t& allocs, const std::function<void()>& call = nullptr) {
    const uint64_t before = fl::AllocCounter::Count();
    const auto t0 = std::chrono::steady_clock::now();
    if (call) call();
    w.world.Tick(1.0 / 60);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    allocs += fl::AllocCounter::Count() - before;
    return ms;
}

void SceneSwaps(benchmark::State& state, std::optional<std::uint32_t> raceSeed) {
    TrackWorld w(raceSeed);
    double slowest = 0;
    uint64_t allocs = 0;
    int64_t swaps = 0;
    for (auto _ : state) {
        ModulesController::statusGame = game::StatusGame::play;
        // The swap's frame and the half second of spread piece resets after it.
        slowest = std::max(slowest, TimedFrame(w, allocs, [&] { w.track->SetNewScene(-1); }));
        for (int i = 0; i < 30; ++i) slowest = std::max(slowest, TimedFrame(w, allocs));
        ++swaps;
    }
    state.counters["maxFrameMs"] = slowest;
    state.counters["allocsPerSwap"] = static_cast<double>(allocs) / static_cast<double>(swaps);
}

void BM_SceneSwap(benchmark::State& state) { SceneSwaps(state, std::nullopt); }
BENCHMARK(BM_SceneSwap)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SceneSwapRace(benchmark::State& state) { SceneSwaps(state, 2837461923u); }
BENCHMARK(BM_SceneSwapRace)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BonusRoadTransfer(benchmark::State& state) {
    TrackWorld w;
    double slowest = 0;
    uint64_t allocs = 0;
    int64_t transfers = 0;
    for (auto _ : state) {
        ModulesController::useBonus = true;
        ModulesController::statusGame = game::StatusGame::bonusEffect;
        ModulesController::startBonusRoad = false;
        slowest = std::max(slowest, TimedFrame(w, allocs, [&] { w.track->SetBonusScene(); }));
        for (int i = 0; i < 1200 && !ModulesController::startBonusRoad; ++i) slowest = std::max(slowest, TimedFrame(w, allocs));
        ModulesController::statusGame = game::StatusGame::play;
        for (int i = 0; i < 30; ++i) slowest = std::max(slowest, TimedFrame(w, allocs));
        // Off the bonus road, back onto the city it left.
        ModulesController::useBonus = false;
        slowest = std::max(slowest, TimedFrame(w, allocs, [&] { w.track->SetNewScene(-1); }));
        for (int i = 0; i < 30; ++i) slowest = std::max(slowest, TimedFrame(w, allocs));
        ModulesController::speedGame = ModulesController::maxSpeedGame;
        ++transfers;
    }
    state.counters["maxFrameMs"] = slowest;
    state.counters["allocsPerTransfer"] = static_cast<double>(allocs) / static_cast<double>(transfers);
}
BENCHMARK(BM_BonusRoadTransfer)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BuildPool(benchmark::State& state) {
    for (auto _ : state) {
        fl::World world;
        fl::AppConfig config;
        config.headless = true;
        std::string error;
        fl::ContentLoader::Install(world);
        fl::RegisterEngineComponents();
        game::RegisterGameComponents();
        fl::InstallEngineSystems(world, config, nullptr, error);
        fl::Assets::ClearAll();  // lane maps are built again each time
        world.LoadSceneNow("Loading");
        auto* pool = world.FindObjectOfType<game::CreatePoolTerrainsController>();
        world.Tick(1.0 / 60);
        while (!pool->complete()) world.Tick(0.02);
        benchmark::DoNotOptimize(pool->runTime);
    }
}
BENCHMARK(BM_BuildPool)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
