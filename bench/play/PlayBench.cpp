// Headless play with the autopilot: each iteration runs the game program for a minute of game time
// (3,600 frames at 60 per second) with the bot playing, and reads its run statistics: the median
// and 99th-percentile simulation milliseconds per frame and the heap allocations per frame over
// the last 300 frames. The player has done the first-run guide, so the runs are on the real track.
// BM_AutopilotPlayHeaviest runs the character with the most parts (Runubis) on the widest board.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/ReturningPlayer.h"

namespace {

void ChooseCharacter(const std::filesystem::path& data, const char* hero, const char* board) {
    using MC = game::ModulesController;
    fl::DataFolder::SetDataDir(data);
    game::SaveLoadDataController::UseDeviceKey();
    MC::codeHeroUse = hero;
    game::ModulesControllerSave::SaveBodyHero();
    MC::codeSkisUse = board;
    game::ModulesControllerSave::SaveSkisHero();
    fl::PlayerPrefs::Close();
    fl::DataFolder::SetDataDir({});
    MC::ResetToClassDefaults();
}

// A minute of autopilot play per iteration with the character and board of these codes chosen.
void AutopilotPlay(benchmark::State& state, const char* hero, const char* board) {
    const auto dir = std::filesystem::temp_directory_path() / ("fl-bench-play-" + std::to_string(getpid()));
    double simMs = 0, simP99 = 0, allocs = 0, score = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        game::test::SeedReturningPlayer(dir / "data");
        ChooseCharacter(dir / "data", hero, board);
        state.ResumeTiming();
        const auto stats = dir / "stats.json";
        const int rc = fl::test::RunGame(
            FL_GAME_BINARY, {"--headless", "--autopilot", "--frames", "3600", "--seed", "11", "--data-dir",
                             (dir / "data").string(), "--stats", stats.string()});
        state.PauseTiming();
        std::ifstream in(stats);
        if (rc != 0 || !in) {
            state.SkipWithError("the game did not run to its end");
            break;
        }
        const auto j = nlohmann::json::parse(in);
        simMs += j["simMsMedian"].get<double>();
        simP99 += j["simMsP99"].get<double>();
        allocs += j["allocsPerFrame"].get<double>();
        score += j["registry"]["totalScore"].get<double>();
        ++runs;
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
    if (runs == 0) return;
    state.counters["simMsMedian"] = simMs / runs;
    state.counters["simMsP99"] = simP99 / runs;
    state.counters["allocsPerFrame"] = allocs / runs;
    state.counters["bestScore"] = score / runs;
}
void BM_AutopilotPlay(benchmark::State& state) {
    AutopilotPlay(state, "001", "001");
}
void BM_AutopilotPlayHeaviest(benchmark::State& state) {
    AutopilotPlay(state, "005", "010");
}
BENCHMARK(BM_AutopilotPlay)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_AutopilotPlayHeaviest)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
