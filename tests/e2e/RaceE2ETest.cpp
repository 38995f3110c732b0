// Two installs race each other: two headless game processes with data folders of their own, both
// told one separately started ferrolane-server, both going from the menu's online button by the
// script's taps. One is played by the autopilot, the other's runner is left to run into what comes
// (the bot alone can outlive any test's patience); one wins, one loses; both show the server's
// verdict; the win-streak is stored; the race list shows the race.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/server/TestServer.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReturningPlayer.h"
#include "tests/support/SeparateServer.h"

namespace {

namespace fs = std::filesystem;
using MC = game::ModulesController;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game binary started, not waited for.
pid_t StartGame(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<std::string> copy = args;
        std::string bin = FL_GAME_BINARY;
        std::vector<char*> argv{bin.data()};
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (FILE* f = std::freopen(log.c_str(), "w", stderr)) (void)f;
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReadStats(const fs::path& file) {
    std::ifstream in(file);
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json{};
}

struct RaceE2ETest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("fl-race-e2e-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // A returning player with two online wins and no win-streak bonus paid yet.
    static void SeedTwoWins(const fs::path& data) {
        game::test::SeedReturningPlayer(data);
        fl::DataFolder::SetDataDir(data);
        game::SaveLoadDataController::UseDeviceKey();
        MC::bonusFirst = 1;
        MC::bonusWin = 0;
        MC::totalWin = 2;
        game::ModulesControllerSave::SaveBonusWinFirst();
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        MC::ResetToClassDefaults();
    }
};

TEST_F(RaceE2ETest, TwoInstallsRaceOneWinsOneLosesBothShowTheVerdictAndTheRaceListShowsIt) {
    fl::test::SeparateServer server(FL_SERVER_BINARY, fs::path(FL_E2E_SCRIPT_DIR) / ".." / ".." / "content",
                                    dir, dir / "server.log");
    ASSERT_FALSE(server.base.empty()) << ReadAll(dir / "server.log");
    const std::vector<std::string> players = {"a", "b"};
    std::vector<pid_t> pids;
    for (size_t i = 0; i < players.size(); ++i) {
        const fs::path data = dir / players[i];
        SeedTwoWins(data);
        std::vector<std::string> args = {"--headless", "--seed", std::to_string(7 + i), "--server",
                                         server.base, "--data-dir", data.string(), "--frames", "600000",
                                         "--script", std::string(FL_E2E_SCRIPT_DIR) + "/race_online.txt",
                                         "--stats", (dir / (players[i] + ".json")).string()};
        if (i == 0) args.insert(args.begin() + 1, "--autopilot");
        pids.push_back(StartGame(args, dir / (players[i] + ".log")));
    }
    for (size_t i = 0; i < pids.size(); ++i)
        EXPECT_EQ(Wait(pids[i]), 0) << ReadAll(dir / (players[i] + ".log"));

    std::vector<nlohmann::json> online;
    for (const auto& p : players) {
        const nlohmann::json stats = ReadStats(dir / (p + ".json"));
        ASSERT_TRUE(stats.contains("online")) << p << ": " << stats.dump() << ReadAll(dir / (p + ".log"));
        EXPECT_LT(stats["frames"].get<int>(), 600000) << p << ": the script ran to its end";
        online.push_back(stats["online"]);
    }
    std::multiset<std::string> verdicts;
    for (const auto& o : online) {
        verdicts.insert(o["verdict"].get<std::string>());
        EXPECT_TRUE(o["verdictShown"].get<bool>()) << o.dump();
        EXPECT_GT(o["picturesShown"].get<int>(), 0) << "the rival's live picture showed: " << o.dump();
        EXPECT_GT(o["raceListRows"].get<int>(), 0) << "the race list shows the race: " << o.dump();
        // One count of the race: the server's. The game keeps no copy for its own score post.
        EXPECT_EQ(o["winNow"].get<int>() + o["loseNow"].get<int>() + o["failNow"].get<int>(), 0) << o.dump();
    }
    EXPECT_EQ(online[0]["seed"], online[1]["seed"]) << "both ran the track of one seed";
    EXPECT_EQ(verdicts, (std::multiset<std::string>{"lose", "win"}));
    const size_t winner = online[0]["verdict"] == "win" ? 0 : 1, loser = 1 - winner;
    EXPECT_EQ(online[winner]["totalWin"], 3);
    EXPECT_EQ(online[winner]["bonusWin"], 1) << "the third win pays the first tier";
    EXPECT_EQ(online[loser]["totalWin"], 2);
    EXPECT_EQ(online[loser]["bonusWin"], 0);

    // The server's race list counts the win under the winner's name.
    const std::string name = online[winner]["name"];
    std::string list;
    for (int i = 0; i < 300 && list.find(name + ";Null;1") == std::string::npos; ++i) {
        list = fl::server::test::WinsList(static_cast<std::uint16_t>(server.port));
        if (list.find(name + ";Null;1") == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(list.find(name + ";Null;1"), std::string::npos) << list;

    // The win count and the tier paid are stored: the winner's next launch reads them back.
    const fs::path again = dir / "again.json";
    EXPECT_EQ(
        fl::test::RunGame(FL_GAME_BINARY,
                          {"--headless", "--server", server.base, "--data-dir",
                           (dir / players[winner]).string(), "--frames", "600", "--stats", again.string()},
                          dir / "again.log"),
        0)
        << ReadAll(dir / "again.log");
    const nlohmann::json next = ReadStats(again);
    ASSERT_TRUE(next.contains("online")) << next.dump();
    EXPECT_EQ(next["online"]["totalWin"], 3);
    EXPECT_EQ(next["online"]["bonusWin"], 1);
}

}  // namespace
