// Two installs of the game (two data folders, so two device identifiers and keys) post to one
// separately started ferrolane-server; each, reaching the boards by a tap on the menu's TOP RUN in
// the real binary, sees the other on the country list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReturningPlayer.h"
#include "tests/server/TestServer.h"
#include "tests/support/SeparateServer.h"

namespace {

namespace fs = std::filesystem;
using MC = game::ModulesController;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct BoardsE2ETest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("fl-boards-e2e-" + std::to_string(getpid()));
    void TearDown() override { fs::remove_all(dir); }

    // An install that has played before: its name and best score in its store.
    fs::path Install(const std::string& folder, const std::string& name, float best) {
        const fs::path data = dir / folder;
        game::test::SeedReturningPlayer(data);
        fl::DataFolder::SetDataDir(data);
        game::SaveLoadDataController::UseDeviceKey();
        MC::totalScore = best;
        game::ModulesControllerSave::SaveScore();
        EXPECT_TRUE(game::ModulesControllerSave::SetNamePlay(name));
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        MC::ResetToClassDefaults();
        return data;
    }

    // One launch of the binary on `data` that taps its way to the boards; its statistics.
    nlohmann::json Launch(const fs::path& data, const std::string& server,
                          const std::string& script = "boards_country.txt") {
        const fs::path stats = dir / "stats.json";
        fs::remove(stats);
        const std::vector<std::string> args = {"--headless",
                                               "--seed",
                                               "7",
                                               "--data-dir",
                                               data.string(),
                                               "--stats",
                                               stats.string(),
                                               "--server",
                                               server,
                                               "--frames",
                                               "6000",
                                               "--script",
                                               std::string(FL_E2E_SCRIPT_DIR) + "/" + script};
        const int rc = fl::test::RunGame(FL_GAME_BINARY, args, dir / "stderr.txt");
        EXPECT_EQ(rc, 0) << ReadAll(dir / "stderr.txt");
        std::ifstream in(stats);
        return in ? nlohmann::json::parse(in) : nlohmann::json{};
    }
};

// The server's lists come from a cache refreshed a moment after each post, and a headless game runs
// faster than the clock: before the next launch looks, the test waits until the server lists what
// the last one posted, so each launch checks only what an earlier one left.
bool ServerLists(int port, const std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fl::server::test::CountryList(static_cast<std::uint16_t>(port), "Null").find(line) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool Lists(const nlohmann::json& rows, const std::string& name, const std::string& score) {
    for (const auto& row : rows)
        if (row[1] == name && row[2] == score) return true;
    return false;
}

TEST_F(BoardsE2ETest, TwoInstallsPostingToOneServerEachSeeTheOtherOnTheCountryList) {
    fl::test::SeparateServer server(FL_SERVER_BINARY, fs::path(FL_E2E_SCRIPT_DIR) / ".." / ".." / "content",
                                    dir / "server", dir / "server" / "server.log");
    ASSERT_FALSE(server.base.empty()) << ReadAll(dir / "server" / "server.log");
    const fs::path anna = Install("anna", "Анна", 1500), boris = Install("boris", "Boris K", 2500);
    // A third player already on the server, so the first launch has a list to draw whatever the
    // server's cache holds of its own post by then.
    fl::server::test::PlayerPost early;
    early.id = "early-install";
    early.name = "Early";
    early.score = "100";
    early.key = "early-install-key-0123456789";
    ASSERT_EQ(fl::server::test::PostScore(static_cast<std::uint16_t>(server.port), early), "Done");
    ASSERT_TRUE(ServerLists(server.port, "Early;Null;100\n"));

    const auto first = Launch(anna, server.base);
    ASSERT_TRUE(first.contains("boards")) << first.dump();
    EXPECT_TRUE(first["boards"]["posted"]);
    EXPECT_TRUE(Lists(first["boards"]["country"], "Early", "100")) << first["boards"].dump();
    EXPECT_EQ(first["boards"]["name"], "Анна") << "a name in another script is read back at the next launch";
    EXPECT_LT(first["frames"].get<int>(), 6000) << "the script reached its end";
    ASSERT_TRUE(ServerLists(server.port, "Анна;Null;1500\n"));

    const auto second = Launch(boris, server.base);
    ASSERT_TRUE(second.contains("boards")) << second.dump();
    EXPECT_TRUE(Lists(second["boards"]["country"], "Анна", "1500")) << second["boards"].dump();
    ASSERT_TRUE(ServerLists(server.port, "Boris K;Null;2500\n"));

    const auto third = Launch(anna, server.base);
    ASSERT_TRUE(third.contains("boards")) << third.dump();
    const auto& country = third["boards"]["country"];
    ASSERT_EQ(country.size(), 3u) << third["boards"].dump();
    EXPECT_EQ(country[0], (nlohmann::json::array({"1", "Boris K", "2500"})));
    EXPECT_EQ(country[1], (nlohmann::json::array({"2", "Анна", "1500"})));
    EXPECT_EQ(country[2], (nlohmann::json::array({"3", "Early", "100"})));

    // Boris names himself anew on the board's name field; the new name is posted, and Anna's next
    // look shows it in his row, as he typed it.
    const auto renamed = Launch(boris, server.base, "boards_name.txt");
    ASSERT_TRUE(renamed.contains("boards")) << renamed.dump();
    EXPECT_EQ(renamed["boards"]["name"], "Runner Zed");
    EXPECT_TRUE(renamed["boards"]["posted"]);
    ASSERT_TRUE(ServerLists(server.port, "Runner Zed;Null;2500\n"));
    const auto fourth = Launch(anna, server.base);
    ASSERT_TRUE(fourth.contains("boards")) << fourth.dump();
    EXPECT_EQ(fourth["boards"]["country"][0], (nlohmann::json::array({"1", "Runner Zed", "2500"})));
    EXPECT_EQ(fourth["boards"]["country"].size(), 3u) << "one install, one row";
}

}  // namespace
