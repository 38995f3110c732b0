// bench_ui, on the shipped game headless: the results page's country board drawn with 100 rows
// whose avatars arrive from an https picture server on 127.0.0.1 (a named host, a certificate the
// run trusts) — the frame that draws the list, then every frame while the pictures come in (its
// simulation time and heap allocations, as medians and the worst), and the decoding of one
// picture, which runs on the cache's own thread and never in a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ui/ShippedMenu.h"
#include "engine/app/AllocCounter.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "game/core/ModulesController.h"
#include "game/flow/PageAchievement.h"
#include "game/online/AvatarCache.h"
#include "tests/game/leaderboard/AvatarServer.h"

namespace {

using MC = game::ModulesController;
// Serves one generated PNG per row from a local picture server and writes the same URLs into the
// text the board is drawn from, so drawing the rows leads to real downloads. ShippedResults starts
// the game and opens the results page; the benchmark then times the drawing frame, the frames run
// until no URL is still loading, and separate decodes of one picture. The server must have its
// answers, and the avatar cache its request options, before the board is drawn. Results go out as
// counters, because the single iteration's own time mixes all the frames together.
constexpr int kRows = 100;

// The results page, reached from the menu's TOP RUN; no server: the board is drawn by the bench.
struct ShippedResults : bench::ShippedMenu {
    ShippedResults() : bench::ShippedMenu("fl-bench-board") {}
    // One click on TopRun is followed by 60 frames, one second of game time, for the page to come
    // up. A page still absent after that counts as a failed launch.
    bool Launch() {
        if (!bench::ShippedMenu::Launch()) return false;
        world->Find("UI/Menu")->FindChild("TopRun")->GetComponent<fl::ui::Button>()->Click();
        for (int i = 0; i < 60; ++i) Frame();
        return Page() != nullptr;
    }
    // Null until the page's root object exists, so Launch can use it as its success test.
    game::PageAchievement* Page() const {
        fl::GameObject* root = MC::containAchievement.Get();
        return root ? root->GetComponentInChildren<game::PageAchievement>() : nullptr;
    }
    // Runs before the base destructor, so the cache is told to forget while the world and the data
    // folder still exist.
    ~ShippedResults() { game::AvatarCache::Forget(); }
};

using bench::Millis;

// Takes its own copy, since sorting would reorder the caller's samples. With an even count it
// returns the upper of the two middle values: for {1, 2, 3, 4} index 4 / 2 = 2 gives 3.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The seed shifts red and green, so the 100 rows get pictures that differ. The casts wrap at 256:
// x = 250 with seed 10 gives 260, stored as 4.
std::string Picture(int seed) {
    fl::Image picture(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            picture.Set(x, y, {static_cast<uint8_t>(x + seed), static_cast<uint8_t>(y * 3 + seed), 90, 255});
    const auto bytes = picture.EncodePng();
    return std::string(bytes.begin(), bytes.end());
}

void BM_BoardWithArrivingAvatars(benchmark::State& state) {
    const std::filesystem::path cert = std::filesystem::temp_directory_path() / "fl-bench-board-avatars.pem";
    game::test::AvatarServer pictures(cert);
    std::string answer;
    for (int i = 0; i < kRows; ++i) {
        const std::string path = "/a" + std::to_string(i) + ".png";
        pictures.Answer(path, Picture(i));
        // One line per row, as name;url;score. Scores fall from 100000 to 99901, so the lines are
        // already in descending order with no ties.
        answer += "Player " + std::to_string(i) + ";" + pictures.Url(path) + ";" +
                  std::to_string(100000 - i) + "\n";
    }
    for (auto _ : state) {
        state.PauseTiming();
        ShippedResults game;
        if (!game.Launch()) {
            state.SkipWithError("the shipped game's results page did not come up");
            return;
        }
        fl::RequestOptions options;
        // Has to be in place before Draw: the downloads need this certificate file to accept the
        // server and the resolve entry to find its host name.
        options.caFile = cert.string();
        options.resolve = {pictures.Resolve()};
        game::AvatarCache::SetRequestOptions(options);
        game::PageAchievement& page = *game.Page();
        page.boardCountry.maxRows = kRows;
        state.ResumeTiming();

        const uint64_t allocsBefore = fl::AllocCounter::Count();
        const auto drawStart = std::chrono::steady_clock::now();
        page.boardCountry.Draw(answer, true, page, true);
        game.Frame();
        const double drawMs = Millis(std::chrono::steady_clock::now() - drawStart);
        const uint64_t drawAllocs = fl::AllocCounter::Count() - allocsBefore;

        std::vector<double> frameMs, frameAllocs;
        // Anything but Loading counts, so a picture that ended in another state does not hold up
        // the loop. The 100 polls run in the loop condition, before the frame's clock starts, and
        // so stay out of frameMs.
        auto arrived = [&] {
            int shown = 0;
            for (int i = 0; i < kRows; ++i)
                if (game::AvatarCache::Poll(pictures.Url("/a" + std::to_string(i) + ".png")) !=
                    game::AvatarCache::State::Loading)
                    ++shown;
            return shown == kRows;
        };
        // Bounds the wait in real time. If it runs out, the counters are still reported, and
        // avatarsShown tells how far the board got.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!arrived() && std::chrono::steady_clock::now() < guard) {
            const uint64_t before = fl::AllocCounter::Count();
            const auto start = std::chrono::steady_clock::now();
            game.Frame();
            frameMs.push_back(Millis(std::chrono::steady_clock::now() - start));
            frameAllocs.push_back(static_cast<double>(fl::AllocCounter::Count() - before));
        }
        // Twelve frames are 0.2 s of game time, room for two of those checks.
        for (int i = 0; i < 12; ++i) game.Frame();  // the rows' 0.1 s checks show the last ones
        int shown = 0;
        for (const auto& picture : page.boardCountry.listAvatar) shown += picture ? 1 : 0;

        // Decoding is sampled with the benchmark's timer paused, so its 50 runs do not add to the
        // iteration's time.
        state.PauseTiming();
        std::vector<double> decodeMs;
        const std::string bytes = Picture(1);
        for (int i = 0; i < 50; ++i) {
            std::string error;
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(game::AvatarCache::DecodeShown(bytes, error));
            decodeMs.push_back(Millis(std::chrono::steady_clock::now() - start));
        }
        state.ResumeTiming();

        state.counters["drawFrameMs"] = drawMs;
        state.counters["drawFrameAllocs"] = static_cast<double>(drawAllocs);
        state.counters["fillFrames"] = static_cast<double>(frameMs.size());
        state.counters["fillFrameMsMedian"] = Median(frameMs);
        // max_element on an empty range returns end(), which must not be dereferenced. The list is
        // empty when no picture was still loading at the first check.
        state.counters["fillFrameMsMax"] =
            frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
        state.counters["fillFrameAllocsMedian"] = Median(frameAllocs);
        state.counters["decodeOffFrameMsMedian"] = Median(decodeMs);
        // Above 1, one decode costs more than a typical frame: 2 ms against 0.5 ms gives 4. The
        // test avoids dividing by the 0 that Median returns for no frames.
        state.counters["decodeToFrameRatio"] = Median(frameMs) > 0 ? Median(decodeMs) / Median(frameMs) : 0;
        state.counters["avatarsShown"] = shown;
        // Lets a reader tell an allocation count of 0 from a run in which counting was off.
        state.counters["allocCounting"] = fl::AllocCounter::Active() ? 1 : 0;
    }
    std::filesystem::remove(cert);
}
BENCHMARK(BM_BoardWithArrivingAvatars)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
