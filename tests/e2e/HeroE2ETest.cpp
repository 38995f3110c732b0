// The game binary end to end, headless: a returning player with coins buys and chooses a character
// and a board on the hero page by tapping what the screen shows, runs with them, and the next launch
// of the binary keeps them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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

namespace {

// A file that cannot be opened reads as an empty string, so a failure message built from it is
// merely blank.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The process id in the folder name keeps test processes running at the same time apart. Both
// launches of a test share `data`, which is how the second finds what the first stored.
struct HeroE2ETest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fl-e2e-hero-" + std::to_string(getpid()));
    // Declared after `dir` because members are initialised in declaration order and this one is
    // built from it.
    std::filesystem::path data = dir / "data";
    void SetUp() override {
        game::test::SeedReturningPlayer(data);
        fl::DataFolder::SetDataDir(data);
        // Comes after SetDataDir because the device key goes with the data folder, and before the
        // saves that follow.
        game::SaveLoadDataController::UseDeviceKey();
        game::ModulesController::totalCoin = 60000;
        game::ModulesControllerSave::SaveCoin();
        game::ModulesController::totalSkis = 3;
        game::ModulesControllerSave::SaveSkis();
        // The store is closed and the folder setting cleared before the game, a separate process,
        // opens the same data; it sees only what was saved, not the statics set here.
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    nlohmann::json Run(const std::string& script) {
        const auto stats = dir / "stats.json";
        const std::vector<std::string> args = {"--headless",
                                               "--seed",
                                               "7",
                                               "--data-dir",
                                               data.string(),
                                               "--stats",
                                               stats.string(),
                                               "--frames",
                                               "6000",
                                               "--script",
                                               std::string(FL_E2E_SCRIPT_DIR) + "/" + script};
        const int rc = fl::test::RunGame(FL_GAME_BINARY, args, dir / "stderr.txt");
        // EXPECT rather than ASSERT, since a fatal assertion can only return from a void function.
        EXPECT_EQ(rc, 0) << ReadAll(dir / "stderr.txt");
        std::ifstream in(stats);
        // With no statistics file the result is a null value, for which contains() is false, so
        // callers check that before indexing.
        return in ? nlohmann::json::parse(in) : nlohmann::json{};
    }
};

TEST_F(HeroE2ETest, ACharacterAndABoardBoughtOnTheHeroPageRunAndAreKept) {
    const auto first = Run("hero_choice.txt");
    ASSERT_TRUE(first.contains("registry")) << first.dump();
    const auto& r = first["registry"];
    EXPECT_EQ(r["codeHeroUse"], "003");
    EXPECT_EQ(r["codeSkisUse"], "004");
    EXPECT_EQ(r["totalCoin"], 60000 - 15000 - 15000) << "each bought at its price";
    // Array comparison is ordered: 001 must come before 003, with nothing else unlocked.
    EXPECT_EQ(r["listHeroUnlock"], nlohmann::json::array({"001", "003"}));
    EXPECT_EQ(r["statusGame"], 2) << "the run is live when the script quits";

    const auto next = Run("hero_kept.txt");
    ASSERT_TRUE(next.contains("registry")) << next.dump();
    EXPECT_EQ(next["registry"]["codeHeroUse"], "003");
    EXPECT_EQ(next["registry"]["codeSkisUse"], "004");
}

}  // namespace
