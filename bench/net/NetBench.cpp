// The cost of the game's HTTP side. BM_LaunchToMenu runs the game program headless to its menu five
// times with no server named (it starts its own) and five times with an address named that nobody
// answers (it starts none), and reports both medians and their difference. BM_EmbeddedServerStart
// is the server's own start, which runs on a thread beside the loading screen. BM_FrameWithRequests
// ticks a world with the net system while N requests wait on a server that never answers: the
// median simulation milliseconds and the heap allocations per frame (N = 0 is the idle frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/AllocCounter.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "server/ScoreServer.h"
#include "tests/net/TestHttpServer.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReturningPlayer.h"

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Wall milliseconds from the program's start to its end at the menu (the exit stops the game's own
// server), on a fresh data folder each time; `frames` gets the frames it took to the menu.
double LaunchToMenuMs(const std::filesystem::path& dir, bool ownServer, double& frames) {
    std::filesystem::remove_all(dir);
    game::test::SeedReturningPlayer(dir / "data");
    const auto script = dir / "menu.txt";
    std::ofstream(script) << "waitfor menuReady timeout 60\nquit\n";
    if (ownServer)
        unsetenv("FERROLANE_SERVER");
    else
        setenv("FERROLANE_SERVER",
               ("http://127.0.0.1:" + std::to_string(fl::test::TestHttpServer::ClosedPort()) + "/").c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    const int rc = fl::test::RunGame(FL_GAME_BINARY, {"--headless", "--data-dir", (dir / "data").string(), "--script",
                                                      script.string(), "--stats", (dir / "stats.json").string()},
                                     dir / "stderr.txt");
    const double ms = Seconds(start) * 1000.0;
    std::ifstream stats(dir / "stats.json");
    frames = stats ? nlohmann::json::parse(stats)["frames"].get<double>() : -1;
    unsetenv("FERROLANE_SERVER");
    return rc == 0 ? ms : -1;
}

void BM_LaunchToMenu(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("fl-bench-net-" + std::to_string(getpid()));
    std::vector<double> own, none, ownFrames, noneFrames;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            double frames = 0;
            own.push_back(LaunchToMenuMs(dir, true, frames));
            ownFrames.push_back(frames);
            none.push_back(LaunchToMenuMs(dir, false, frames));
            noneFrames.push_back(frames);
        }
    }
    std::filesystem::remove_all(dir);
    if (std::min(Median(own), Median(none)) < 0) return state.SkipWithError("the game did not reach its menu");
    state.counters["menuMsOwnServer"] = Median(own);
    state.counters["menuMsNoServer"] = Median(none);
    state.counters["addedMs"] = Median(own) - Median(none);
    state.counters["menuFramesOwnServer"] = Median(ownFrames);
    state.counters["menuFramesNoServer"] = Median(noneFrames);
}
BENCHMARK(BM_LaunchToMenu)->Unit(benchmark::kSecond)->Iterations(1);

void BM_EmbeddedServerStart(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("fl-bench-srv-" + std::to_string(getpid()));
    std::vector<double> startMs, stopMs;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            auto start = std::chrono::steady_clock::now();
            auto server = std::make_unique<fl::server::ScoreServer>(
                fl::server::EmbeddedOptions(dir / "scores.sqlite", FL_OFFERS_FILE));
            startMs.push_back(Seconds(start) * 1000.0);
            start = std::chrono::steady_clock::now();
            server->Stop();
            stopMs.push_back(Seconds(start) * 1000.0);
        }
    }
    std::filesystem::remove_all(dir);
    state.counters["startMs"] = Median(startMs);
    state.counters["stopMs"] = Median(stopMs);
}
BENCHMARK(BM_EmbeddedServerStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FrameWithRequests(benchmark::State& state) {
    fl::test::TestHttpServer server;
    fl::World world;
    fl::InstallNet(world);
    fl::HttpClient& client = *fl::NetClient(world);
    std::vector<std::shared_ptr<const fl::WebRequest>> requests;
    fl::RequestOptions options;
    options.maxTime = 600;
    for (int i = 0; i < state.range(0); ++i)
        requests.push_back(client.Post(server.Url("/never"), {{"table", "MissionsTovex"}}, {}, options));
    for (int i = 0; i < 120; ++i) world.Tick(1.0 / 60);  // connected and waiting
    std::vector<double> frameMs;
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = fl::AllocCounter::Count();
        const auto start = std::chrono::steady_clock::now();
        world.Tick(1.0 / 60);
        frameMs.push_back(Seconds(start) * 1000.0);
        allocs += fl::AllocCounter::Count() - before;
        ++frames;
    }
    if (client.inFlight() != requests.size()) return state.SkipWithError("a request ended early");
    state.counters["simMsMedian"] = Median(frameMs);
    state.counters["allocsPerFrame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FrameWithRequests)->Arg(0)->Arg(16)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
