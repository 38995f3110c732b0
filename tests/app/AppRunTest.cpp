// The real game binary, run headless: it exits cleanly, writes its statistics, and a second launch
// reads back what the first stored; bad command lines are refused before anything runs.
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

std::vector<std::string> ReadLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of `lines` that contain `part`.
std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> found;
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) found.push_back(l);
    return found;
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

TEST_F(AppRunTest, BadCommandLinesAreRefusedWithStatusTwo) {
    EXPECT_EQ(RunGame({"--headless", "--frames", "ten"}), 2);
    EXPECT_EQ(RunGame({"--bogus"}), 2);
    EXPECT_EQ(RunGame({"--headless", "--screenshot", "x.png"}), 2) << "a screenshot needs --frames";
    EXPECT_EQ(RunGame({"--help"}), 0);

    // Each line would otherwise run (a few frames, so that a line taken for good still ends): the
    // refusal comes first, names the option, and nothing is run.
    const std::string data = (dir / "data").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--frame-time", "nan"}, "--frame-time"},
        {{"--frame-time", "inf"}, "--frame-time"},
        {{"--frame-time", "-0.02"}, "--frame-time"},
        {{"--frame-time", "0"}, "--frame-time"},
        {{"--frames", "0"}, "--frames"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--content-dir", ""}, "--content-dir"},
        {{"--stats", ""}, "--stats"},
        {{"--script", ""}, "--script"},
        {{"--script", dir.string()}, dir.string() + " is a folder"},
        {{"--script", (dir / "none.txt").string()}, "cannot open input script"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "5", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto log = dir / "stderr.txt";
        EXPECT_EQ(fl::test::RunGame(FL_GAME_BINARY, args, log), 2) << c.args[0] << " '" << c.args[1] << "'";
        EXPECT_EQ(LinesWith(ReadLines(log), c.message).size(), 1u)
            << c.args[0] << " '" << c.args[1] << "': the refusal should say " << c.message;
        EXPECT_FALSE(std::filesystem::exists(data)) << "nothing runs on a refused line";
        std::filesystem::remove_all(data);
    }
}
