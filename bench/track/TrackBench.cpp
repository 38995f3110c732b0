// The streaming track at full speed with every piece's contents live (obstacles, trains, coins,
// colliders), headless: simulation time and heap allocations per frame; and the time to build the
// pool from the shipped lane maps.
#include <benchmark/benchmark.h>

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
    TrackWorld() {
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
        track->listIndexScenesNormal = {0, 1};
        track->listIndexScenesBonus = {2};
        track->numEditSpeed = 25;
        track->maxShowTerrainFront = 5;
        world.Tick(1.0 / 60);
        ModulesController::gameGuide = "NO";
        ModulesController::statusGame = game::StatusGame::play;
        ModulesController::speedGame = ModulesController::maxSpeedGame;
        ModulesController::mainCharacter.Reset();
        track->ResetTerrain();
        for (int i = 0; i < 600; ++i) world.Tick(1.0 / 60);  // every piece has been chained and reset once
    }
};

void BM_StreamingFrame(benchmark::State& state) {
    TrackWorld w;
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
BENCHMARK(BM_StreamingFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
