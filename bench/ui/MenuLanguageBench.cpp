// bench_ui, on the shipped game headless: switching the language with the whole menu and the
// settings dialog (with the language list behind it) open — the first switch to each language
// (cold: its glyphs and lines never drawn before) and switches between languages already seen
// (warm), each the change itself and the frame that shows it; and heap allocations per steady
// frame of the menu with the dialog open (must be 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/ui/ShippedMenu.h"
#include "engine/app/AllocCounter.h"
#include "engine/ui/Button.h"
#include "game/core/ModulesController.h"
#include "game/flow/MessageListLanguageHandler.h"
#include "game/language/AllLanguagesManager.h"

namespace {

using MC = game::ModulesController;

// The menu with the settings dialog and its language list.
struct ShippedMenu : bench::ShippedMenu {
    ShippedMenu() : bench::ShippedMenu("fl-bench-menu") {}
    // The settings dialog open over the menu, as the menu's button opens it.
    void OpenSettings() {
        world->Find("UI/Menu/Setting")->GetComponent<fl::ui::Button>()->Click();
        Run(1.0);
    }
    game::MessageListLanguageHandler& List() {
        return *world->Find("Dialogs/LanguageList")->GetComponent<game::MessageListLanguageHandler>();
    }
};

using bench::Millis;

void BM_MenuLanguageSwitch(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ShippedMenu game;
        if (!game.Launch()) {
            state.SkipWithError("the shipped game's menu did not come up");
            return;
        }
        game.OpenSettings();
        state.ResumeTiming();
        // The change and the frame that shows it, per switch.
        auto change = [&](int language) {
            const auto start = std::chrono::steady_clock::now();
            game.List().ChangeLanguage(language);
            game.Frame();
            return Millis(std::chrono::steady_clock::now() - start);
        };
        double cold = 0, coldMax = 0;
        for (int language = 1; language < game::AllLanguagesManager::kLanguageCount; ++language) {
            const double ms = change(language);
            cold += ms;
            coldMax = std::max(coldMax, ms);
        }
        double warm = 0, warmMax = 0;
        constexpr int kRounds = 3;
        for (int round = 0; round < kRounds; ++round)
            for (int language = 0; language < game::AllLanguagesManager::kLanguageCount; ++language) {
                const double ms = change(language);
                warm += ms;
                warmMax = std::max(warmMax, ms);
            }
        state.counters["coldMs"] = cold / (game::AllLanguagesManager::kLanguageCount - 1);
        state.counters["coldMaxMs"] = coldMax;
        state.counters["warmMs"] = warm / (kRounds * game::AllLanguagesManager::kLanguageCount);
        state.counters["warmMaxMs"] = warmMax;
    }
}
BENCHMARK(BM_MenuLanguageSwitch)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SteadyMenuFrameWithDialog(benchmark::State& state) {
    ShippedMenu game;
    if (!game.Launch()) {
        state.SkipWithError("the shipped game's menu did not come up");
        return;
    }
    game.OpenSettings();
    game.Run(3.0);  // the menu's repeating counter check has run; every text is shaped
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t before = fl::AllocCounter::Count();
        game.Frame();
        const uint64_t made = fl::AllocCounter::Count() - before;
        if (made && std::getenv("FL_BENCH_SAY_ALLOCS"))
            std::fprintf(stderr, "frame %llu: %llu allocations\n", (unsigned long long)frames,
                         (unsigned long long)made);
        allocs += made;
        ++frames;
    }
    state.counters["allocsPerFrame"] = double(allocs) / double(frames);
    state.counters["allocCounting"] = fl::AllocCounter::Active() ? 1 : 0;
}
BENCHMARK(BM_SteadyMenuFrameWithDialog)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
