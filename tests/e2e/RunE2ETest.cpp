// The game binary end to end, headless: a script taps to play and swipes left, right, up and down,
// each move waited for in the runner's state; the run statistics show the run under way with a
// score. A new player's first run follows the guide to its end. The autopilot plays a longer run on
// its own. Except for the new player, the player here has done the first-run guide (stored in the
// data folder before the launch), so the track is the real one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReturningPlayer.h"
#include "tests/support/SeparateServer.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct RunE2ETest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fl-e2e-" + std::to_string(getpid()));
    std::filesystem::path data = dir / "data";
    void SetUp() override {
        std::filesystem::create_directories(data);
        if (NewPlayer()) return;
        game::test::SeedReturningPlayer(data);  // the first-run guide is done
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static bool NewPlayer() {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                   .find("NewPlayer") != std::string::npos;
    }
    nlohmann::json Run(std::vector<std::string> extra) {
        const auto stats = dir / "stats.json";
        std::vector<std::string> args = {"--headless",  "--seed",  "7",           "--data-dir",
                                         data.string(), "--stats", stats.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const int rc = fl::test::RunGame(FL_GAME_BINARY, args, dir / "stderr.txt");
        EXPECT_EQ(rc, 0) << ReadAll(dir / "stderr.txt");
        std::ifstream in(stats);
        return in ? nlohmann::json::parse(in) : nlohmann::json{};
    }
};

TEST_F(RunE2ETest, ScriptedTapsAndSwipesPlayARun) {
    const auto stats =
        Run({"--frames", "5000", "--script", std::string(FL_E2E_SCRIPT_DIR) + "/play_swipes.txt"});
    ASSERT_TRUE(stats.contains("registry")) << stats.dump();
    const auto& r = stats["registry"];
    EXPECT_EQ(r["statusGame"], 2) << "the script quits while the run is live";
    // The score counted up through the swipes (it was above 0 before the first one).
    EXPECT_GT(r["scorePlayer"].get<double>(), 5);
    EXPECT_LT(stats["frames"].get<int>(), 5000) << "the script ran to its end before the frame limit";
}

TEST_F(RunE2ETest, ANewPlayerFollowsTheGuideToItsEndAndTheRunScores) {
    const auto stats =
        Run({"--frames", "6000", "--script", std::string(FL_E2E_SCRIPT_DIR) + "/first_run.txt"});
    ASSERT_TRUE(stats.contains("registry")) << stats.dump();
    const auto& r = stats["registry"];
    EXPECT_EQ(r["statusGame"], 2);
    EXPECT_GT(r["scorePlayer"].get<double>(), 50);
    EXPECT_LT(stats["frames"].get<int>(), 6000) << "every step of the guide was taken";
    // The guide's end, the hoverboard and the head start spent are stored for the next launch.
    fl::DataFolder::SetDataDir(data);
    game::ModulesController::ResetToClassDefaults();
    game::ModulesControllerSave::LoadDataSave();
    EXPECT_EQ(game::ModulesController::gameGuide, "NO");
    EXPECT_EQ(game::ModulesController::totalSkis, 4);
    EXPECT_EQ(game::ModulesController::totalHeadStart, 2);
    fl::PlayerPrefs::Close();
    fl::DataFolder::SetDataDir({});
}

TEST_F(RunE2ETest, ACrashOffersTheContinueThenTheResultsPlayAgain) {
    const auto stats =
        Run({"--frames", "9000", "--script", std::string(FL_E2E_SCRIPT_DIR) + "/crash_and_again.txt"});
    ASSERT_TRUE(stats.contains("registry")) << stats.dump();
    EXPECT_EQ(stats["registry"]["statusGame"], 2) << "the second run is live when the script quits";
    EXPECT_LT(stats["frames"].get<int>(), 9000) << "the script reached its end";
}

// A lane map with a field of the wrong kind stops the game with the file, piece and field named,
// never with an abort.
TEST_F(RunE2ETest, ALaneMapFieldOfTheWrongKindIsRefusedByName) {
    namespace fs = std::filesystem;
    const fs::path content = fs::path(FL_E2E_SCRIPT_DIR) / ".." / ".." / "content";
    struct Case {
        const char* field;
        nlohmann::json value;
        bool onPiece;
        const char* said;
    };
    const Case cases[] = {{"rowLength", "two", false, "track/city.json: rowLength: expected a number above 0"},
                          {"supportMenu", "yes", true, "track/city.json: piece C00: supportMenu: expected true or false"},
                          {"listTerrainRan", 5, true, "track/city.json: piece C00: listTerrainRan: expected a list"}};
    for (const Case& c : cases) {
        const fs::path copy = dir / "content";
        fs::remove_all(copy);
        fs::create_directories(copy / "track");
        for (const auto& entry : fs::directory_iterator(content))
            if (entry.path().filename() != "track") fs::create_directory_symlink(fs::absolute(entry.path()), copy / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(content / "track"))
            fs::copy_file(entry.path(), copy / "track" / entry.path().filename());
        std::ifstream in(copy / "track" / "city.json");
        nlohmann::json doc = nlohmann::json::parse(in);
        in.close();
        (c.onPiece ? doc["pieces"][0] : doc)[c.field] = c.value;
        std::ofstream(copy / "track" / "city.json") << doc.dump(1);
        const int rc = fl::test::RunGame(FL_GAME_BINARY,
                                         {"--headless", "--frames", "60", "--data-dir", data.string(), "--content-dir",
                                          copy.string()},
                                         dir / "stderr.txt");
        EXPECT_EQ(rc, 1) << c.field << ": " << ReadAll(dir / "stderr.txt");
        EXPECT_NE(ReadAll(dir / "stderr.txt").find(c.said), std::string::npos) << ReadAll(dir / "stderr.txt");
    }
}

// Settings changed with taps from the menu and from the pause dialog are there on the next launch.
TEST_F(RunE2ETest, SettingsChangedFromTheMenuOrThePauseAreFoundOnTheNextLaunch) {
    struct Case {
        const char* script;
        const char* language;
        int indexLanguage;
        int valueSensitivity;
    };
    for (const Case& c : {Case{"settings_from_menu.txt", "PT", 5, 50}, Case{"settings_from_pause.txt", "JP", 7, 95}}) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove_all(data);
        game::test::SeedReturningPlayer(data);
        const auto changed = Run({"--frames", "6000", "--script", std::string(FL_E2E_SCRIPT_DIR) + "/" + c.script});
        ASSERT_TRUE(changed.contains("registry")) << changed.dump();
        EXPECT_LT(changed["frames"].get<int>(), 6000) << "the script ran to its end";
        const auto next = Run({"--frames", "3000", "--script", std::string(FL_E2E_SCRIPT_DIR) + "/next_launch.txt"});
        ASSERT_TRUE(next.contains("registry")) << next.dump();
        const auto& r = next["registry"];
        EXPECT_EQ(r["indexLanguage"], c.indexLanguage);
        EXPECT_EQ(r["valueSensitivity"], c.valueSensitivity);
        EXPECT_EQ(r["volumeAction"], 0);
        EXPECT_EQ(r["volumeBackground"], 1);
    }
}

// A language whose font cannot be found stops the game at load with the language and the font named.
TEST_F(RunE2ETest, AMissingFontOfALanguageIsALoadErrorNamingTheLanguageAndTheFont) {
    namespace fs = std::filesystem;
    const fs::path content = fs::path(FL_E2E_SCRIPT_DIR) / ".." / ".." / "content";
    const fs::path copy = dir / "content";
    fs::create_directories(copy / "fonts");
    for (const auto& entry : fs::directory_iterator(content))
        if (entry.path().filename() != "fonts") fs::create_directory_symlink(fs::absolute(entry.path()), copy / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(content / "fonts"))
        fs::copy_file(entry.path(), copy / "fonts" / entry.path().filename());
    std::ifstream in(copy / "fonts" / "korean-bold.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    in.close();
    doc["cjk"]["file"] = "NoSuchFont-Bold.ttc";
    std::ofstream(copy / "fonts" / "korean-bold.json") << doc.dump(1);
    const int rc = fl::test::RunGame(FL_GAME_BINARY,
                                     {"--headless", "--frames", "60", "--data-dir", data.string(), "--content-dir", copy.string()},
                                     dir / "stderr.txt");
    const std::string said = ReadAll(dir / "stderr.txt");
    EXPECT_EQ(rc, 1) << said;
    for (const char* named : {"Korean", "font A", "korean-bold.json", "NoSuchFont-Bold.ttc"})
        EXPECT_NE(said.find(named), std::string::npos) << named << " in: " << said;
}

TEST_F(RunE2ETest, TheAutopilotPlaysOnItsOwn) {
    const auto stats = Run({"--autopilot", "--frames", "3600"});
    ASSERT_TRUE(stats.contains("registry")) << stats.dump();
    const auto& r = stats["registry"];
    // A minute of play: a run was started, and the run or those after it scored.
    EXPECT_GT(r["scorePlayer"].get<double>() + r["totalScore"].get<double>(), 100);
    EXPECT_NE(r["statusGame"], 0) << "the autopilot does not sit in the menu";
}

// ferrolane-server as its own process, over a SQLite file in the test's folder.
struct SeparateServer : fl::test::SeparateServer {
    SeparateServer(const std::filesystem::path& dir, const std::filesystem::path& log)
        : fl::test::SeparateServer(FL_SERVER_BINARY, std::filesystem::path(FL_E2E_SCRIPT_DIR) / ".." / ".." / "content",
                                   dir, log) {}
};

// A new install with no server named gets the day's mission from the game's own server, takes it,
// and the autopilot's run counts its tokens; the next launch keeps the mission and counts from 0.
// `server` names a separately started ferrolane-server instead ("" for none).
void PlayTheMissionAndLaunchAgain(RunE2ETest& t, const std::vector<std::string>& serverArgs,
                                  const std::function<void()>& betweenLaunches = {}) {
    const auto first = t.Run({"--autopilot", "--frames", "30000", "--script",
                              std::string(FL_E2E_SCRIPT_DIR) + "/missions_first_launch.txt"});
    ASSERT_TRUE(first.contains("missions")) << first.dump();
    const auto& m = first["missions"];
    const std::string mission = m["dataMissionsUse"];
    EXPECT_FALSE(mission.empty()) << "the day's mission was taken";
    EXPECT_GT(m["runItemMissions"].get<int>(), 0) << "the run counted tokens";
    EXPECT_LT(first["frames"].get<int>(), 30000) << "the script reached its end";
    EXPECT_TRUE(std::filesystem::exists(t.data / "install-key"));

    if (betweenLaunches) betweenLaunches();
    std::vector<std::string> again = {"--frames", "3000", "--script",
                                      std::string(FL_E2E_SCRIPT_DIR) + "/missions_next_launch.txt"};
    again.insert(again.end(), serverArgs.begin(), serverArgs.end());
    const auto second = t.Run(again);
    ASSERT_TRUE(second.contains("missions")) << second.dump();
    EXPECT_EQ(second["missions"]["dataMissionsUse"], mission) << "the accepted mission is kept";
    EXPECT_EQ(second["missions"]["runItemMissions"], 0) << "tokens count from 0 in every run";
}

TEST_F(RunE2ETest, WithNoServerNamedTheGamesOwnServerOffersTheMissionThatIsPlayedAndKept) {
    PlayTheMissionAndLaunchAgain(*this, {});
    EXPECT_TRUE(std::filesystem::exists(data / "scores.sqlite")) << "the game's own server keeps its file here";
}

TEST_F(RunE2ETest, WithServerNamedTheGameTalksToThatServerAndStartsNoneOfItsOwn) {
    auto server = std::make_unique<SeparateServer>(dir, dir / "server.log");
    ASSERT_FALSE(server->base.empty()) << ReadAll(dir / "server.log");
    const std::string base = server->base;
    // The first launch is told the address through the environment, the second on the command line;
    // by then the server has stopped, so the mission can only come back from the store.
    setenv("FERROLANE_SERVER", base.c_str(), 1);
    PlayTheMissionAndLaunchAgain(*this, {"--server", base}, [&] { server.reset(); });
    unsetenv("FERROLANE_SERVER");
    EXPECT_FALSE(std::filesystem::exists(data / "scores.sqlite")) << "no server of its own was started";
}

}  // namespace
