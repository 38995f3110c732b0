// The hero page on the shipped game, headless, as the binary runs it: the loading scene, the main
// scene's menu, then the page opened by its button. Opening: the frames from the tap until every
// tile is built (one tile per fixed step, each with its model), in milliseconds per frame; switching
// to the boards tab and back likewise; and the heap allocations per frame of the open page once
// its tiles stand (the models idle and turn, the page places them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/app/AllocCounter.h"
#include "engine/app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "game/GameModule.h"
#include "game/core/ModulesController.h"
#include "game/flow/PageConstructHero.h"
#include "game/flow/PageMainGameController.h"

namespace {

using game::ModulesController;
constexpr double kFrame = 1.0 / 60;

struct GameWorld {
    fl::World world;
    game::PageConstructHero* page = nullptr;
    GameWorld() {
        fl::AppConfig config;
        config.headless = true;
        std::string error;
        fl::ContentLoader::Install(world);
        fl::RegisterEngineComponents();
        game::RegisterGameComponents();
        fl::InstallEngineSystems(world, config, nullptr, error);
        ModulesController::ResetToClassDefaults();
        world.LoadSceneNow("Loading");
        for (int i = 0; i < 3600 && ModulesController::statusGame != game::StatusGame::menu; ++i)
            world.Tick(kFrame);
        for (int i = 0; i < 120; ++i) world.Tick(kFrame);
        page = world.Find("Pages/Hero/MainCamera")->GetComponent<game::PageConstructHero>();
    }
    // Milliseconds of each frame until `done` holds.
    template <class Done>
    std::vector<double> FramesUntil(Done done) {
        std::vector<double> ms;
        for (int i = 0; i < 600 && !done(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            world.Tick(kFrame);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        return ms;
    }
};

void Report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["msPerFrameMedian"] = ms[ms.size() / 2];
    state.counters["msPerFrameMax"] = ms.back();
    state.counters["frames"] = static_cast<double>(ms.size());
}

void BM_OpenHeroPage(benchmark::State& state) {
    GameWorld w;
    std::vector<double> all;
    for (auto _ : state) {
        game::PageMainGameController::Main()->ButtonHeroClick();
        auto ms = w.FramesUntil([&] { return !w.page->mesLoadListHero; });
        all.insert(all.end(), ms.begin(), ms.end());
        state.PauseTiming();
        w.page->ButtonGoHomeClick();
        for (int i = 0; i < 30; ++i) w.world.Tick(kFrame);
        state.ResumeTiming();
    }
    Report(state, all);
}
BENCHMARK(BM_OpenHeroPage)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SwitchHeroPageTabs(benchmark::State& state) {
    GameWorld w;
    game::PageMainGameController::Main()->ButtonHeroClick();
    w.FramesUntil([&] { return !w.page->mesLoadListHero; });
    std::vector<double> all;
    for (auto _ : state) {
        w.page->ButtonBuySkisClick(true);
        auto ms = w.FramesUntil([&] { return !w.page->mesLoadListSkis; });
        w.page->ButtonBuyHeroClick(true);
        auto back = w.FramesUntil([&] { return !w.page->mesLoadListHero; });
        all.insert(all.end(), ms.begin(), ms.end());
        all.insert(all.end(), back.begin(), back.end());
    }
    Report(state, all);
}
BENCHMARK(BM_SwitchHeroPageTabs)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HeroPageSteadyFrame(benchmark::State& state) {
    GameWorld w;
    game::PageMainGameController::Main()->ButtonHeroClick();
    w.FramesUntil([&] { return !w.page->mesLoadListHero; });
    w.page->ButtonBuySkisClick(false);  // the boards tab: its selected tile turns
    w.FramesUntil([&] { return !w.page->mesLoadListSkis; });
    for (int i = 0; i < 120; ++i) w.world.Tick(kFrame);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = fl::AllocCounter::Count();
        w.world.Tick(kFrame);
        allocs += fl::AllocCounter::Count() - before;
        ++frames;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_HeroPageSteadyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The menu the page is opened from, for comparison.
void BM_MenuSteadyFrame(benchmark::State& state) {
    GameWorld w;
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = fl::AllocCounter::Count();
        w.world.Tick(kFrame);
        allocs += fl::AllocCounter::Count() - before;
        ++frames;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_MenuSteadyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
