// Bot survival: the game program headless with the bot playing, one process per seed (several at
// once), each as a returning player for five minutes of game time. The first run of each seed is
// what counts: its length in seconds (a run still going at the end counts as long as it went), what
// ended it, the speed it reached and the balloon rides and bonus roads it took. Prints every seed,
// the median and spread, how often a run meets a ride (the share of runs with one in their first
// three minutes, the game minutes per ride), and the speed and score every 30 seconds of the longest
// run. Usage: bench_feel [seeds=20] [parallel=5].
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/ReturningPlayer.h"

namespace {

struct Result {
    int seed = 0;
    bool ok = false;
    nlohmann::json run;  // the first run's record
};

Result Play(int seed, const std::filesystem::path& root) {
    Result r;
    r.seed = seed;
    const auto dir = root / std::to_string(seed);
    const auto stats = dir / "stats.json";
    const int rc =
        fl::test::RunGame(FL_GAME_BINARY,
                          {"--headless", "--autopilot", "--frames", "18600", "--seed", std::to_string(seed),
                           "--data-dir", (dir / "data").string(), "--stats", stats.string()},
                          dir / "stderr.log");
    std::ifstream in(stats);
    if (rc != 0 || !in) return r;
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("bot") || j["bot"]["runs"].empty()) return r;
    r.run = j["bot"]["runs"][0];
    r.ok = true;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int parallel = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const auto root = std::filesystem::temp_directory_path() / ("fl-bench-feel-" + std::to_string(getpid()));
    // Every seed's data folder is seeded here, before any child runs (the store is process-wide).
    for (int s = 1; s <= seeds; ++s) game::test::SeedReturningPlayer(root / std::to_string(s) / "data");
    std::vector<Result> results;
    for (int first = 1; first <= seeds; first += parallel) {
        std::vector<std::future<Result>> batch;
        for (int s = first; s < first + parallel && s <= seeds; ++s)
            batch.push_back(std::async(std::launch::async, [s, &root] { return Play(s, root); }));
        for (auto& f : batch) results.push_back(f.get());
    }
    std::vector<double> lengths;
    const Result* longest = nullptr;
    int rides = 0, longRuns = 0, longRunsWithRide = 0, runsWithRide = 0;
    double seconds = 0;
    std::vector<double> firstRides;
    std::printf("seed  seconds  topSpeed  score  balloons  bonus roads  first ride (s)  ended by\n");
    for (const Result& r : results) {
        if (!r.ok) {
            std::printf("%4d  the game did not run to its end\n", r.seed);
            continue;
        }
        const double sec = r.run["seconds"].get<double>();
        lengths.push_back(sec);
        if (!longest || sec > longest->run["seconds"].get<double>()) longest = &r;
        const int balloons = r.run.value("balloons", 0), bonusRoads = r.run.value("bonusRoads", 0);
        const double firstRide = r.run.value("firstRide", -1.0);
        rides += balloons + bonusRoads;
        seconds += sec;
        if (firstRide >= 0) {
            ++runsWithRide;
            firstRides.push_back(firstRide);
        }
        if (sec >= 180) {
            ++longRuns;
            if (firstRide >= 0 && firstRide <= 180) ++longRunsWithRide;
        }
        std::printf("%4d  %7.1f  %8.3f  %5.0f  %8d  %11d  %14.1f  %s\n", r.seed, sec, r.run["topSpeed"].get<double>(),
                    r.run["score"].get<double>(), balloons, bonusRoads, firstRide,
                    r.run["cause"].get<std::string>().c_str());
    }
    std::filesystem::remove_all(root);
    if (lengths.empty()) return 1;
    std::sort(lengths.begin(), lengths.end());
    auto at = [&](double q) {
        return lengths[static_cast<size_t>(q * static_cast<double>(lengths.size() - 1) + 0.5)];
    };
    std::printf("\nrun length (s): min %.1f  q1 %.1f  median %.1f  q3 %.1f  max %.1f  (%zu runs)\n",
                lengths.front(), at(0.25), at(0.5), at(0.75), lengths.back(), lengths.size());
    std::sort(firstRides.begin(), firstRides.end());
    std::printf("rides: %d in %.1f game minutes (%.2f minutes per ride); %d of %zu runs took one (the first after "
                "%.1f s, median); %d of the %d runs of 3 minutes or more took one in their first 3 minutes\n",
                rides, seconds / 60, rides ? seconds / 60 / rides : 0.0, runsWithRide, lengths.size(),
                firstRides.empty() ? -1.0 : firstRides[firstRides.size() / 2], longRunsWithRide, longRuns);
    if (longest) {
        std::printf("longest run (seed %d), every 30 s:  seconds  speedGame  score\n", longest->seed);
        for (const auto& s : longest->run["every30s"])
            std::printf("                                   %7.0f  %9.3f  %5.0f\n",
                        s["seconds"].get<double>(), s["speedGame"].get<double>(), s["score"].get<double>());
    }
    return 0;
}
