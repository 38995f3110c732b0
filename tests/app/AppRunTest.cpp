// The real game binary, run headless: it exits cleanly, writes its statistics, and a second launch
// reads back what the first stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/GameProcess.h"

namespace {

int RunGame(const std::vector<std::string>& args) {
    return fl::test::RunGame(FL_GAME_BINARY, args);
}

nlohmann::json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

struct AppRunTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fl-app-" + std::to_string(getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

}  // namespace

TEST_F(AppRunTest, HeadlessRunWritesStatisticsAndReachesTheMainScene) {
    const auto stats = dir / "s.json";
    ASSERT_EQ(RunGame({"--headless", "--frames", "120", "--seed", "1", "--data-dir", (dir / "data").string(),
                       "--stats", stats.string()}),
              0);
    auto j = ReadJson(stats);
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["scene"], "MainGame") << "the loading scene hands over by name";
    for (const char* key : {"simMsMedian", "simMsP99", "allocsPerFrame", "peakRssMb", "drawCallsPerFrame"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_GE(j["simMsP99"].get<double>(), j["simMsMedian"].get<double>());
    EXPECT_TRUE(j["registry"].is_object());
}

TEST_F(AppRunTest, ASecondLaunchReadsBackWhatTheFirstStored) {
    const auto data = (dir / "data").string();
    const auto stats = dir / "s.json";
    for (int launch = 1; launch <= 2; ++launch) {
        ASSERT_EQ(RunGame({"--headless", "--frames", "30", "--data-dir", data, "--stats", stats.string()}),
                  0);
        EXPECT_EQ(ReadJson(stats)["registry"]["totalUseGame"], launch);
    }
}

// The window path end to end: under a virtual X display when there is one to start, otherwise on
// SDL's offscreen driver. Mesa leaves a few bytes behind in a driver it has unloaded, which the leak
// checker cannot attribute; that one check is off for this run only.
TEST_F(AppRunTest, WindowedRunOpensDrawsAScreenshotAndClosesCleanly) {
    const auto shot = dir / "shot.png";
    const std::string args = std::string(FL_GAME_BINARY) + " --frames 20 --size 270x480 --screenshot " +
                             shot.string() + " --data-dir " + (dir / "data").string();
    const bool haveXvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null " +
                                (haveXvfb ? "xvfb-run -a -s '-screen 0 800x600x24' " + args
                                          : "env -u DISPLAY SDL_VIDEODRIVER=offscreen " + args);
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 100u);
}

// The picture asked for on the command line is the run's result: when it cannot be written the
// run fails and says why.
TEST_F(AppRunTest, AScreenshotIsWrittenOrTheRunFailsSayingSo) {
    struct Case {
        const char* where;
        bool written;
    };
    for (const Case& c : {Case{"shot.png", true}, Case{"no-such-folder/shot.png", false}}) {
        SCOPED_TRACE(c.where);
        const auto shot = dir / c.where;
        const auto log = dir / "stderr.txt";
        const int status = fl::test::RunGame(FL_GAME_BINARY,
                                             {"--headless", "--frames", "5", "--data-dir", (dir / "data").string(),
                                              "--screenshot", shot.string()},
                                             log);
        EXPECT_EQ(std::filesystem::exists(shot), c.written);
        std::ifstream in(log);
        const std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (c.written) {
            EXPECT_EQ(status, 0) << errors;
            EXPECT_GT(std::filesystem::file_size(shot), 100u);
        } else {
            EXPECT_NE(status, 0);
            EXPECT_NE(errors.find("screenshot"), std::string::npos) << errors;
            EXPECT_NE(errors.find(shot.string()), std::string::npos) << errors;
        }
    }
}

TEST_F(AppRunTest, BadCommandLinesAreRefusedWithStatusTwo) {
    EXPECT_EQ(RunGame({"--headless", "--frames", "ten"}), 2);
    EXPECT_EQ(RunGame({"--bogus"}), 2);
    EXPECT_EQ(RunGame({"--headless", "--screenshot", "x.png"}), 2) << "a screenshot needs --frames";
    EXPECT_EQ(RunGame({"--help"}), 0);
}
