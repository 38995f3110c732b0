// The player's country end to end on the game binary: chosen with taps in the shipped settings
// dialog's country list, stored, and found by the next launch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReturningPlayer.h"

namespace {

struct CountryE2ETest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fl-country-" + std::to_string(getpid()));
    std::filesystem::path data = dir / "data";
    void SetUp() override { game::test::SeedReturningPlayer(data); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    nlohmann::json Run(const std::string& script) {
        const auto stats = dir / "stats.json";
        const int rc = fl::test::RunGame(
            FL_GAME_BINARY,
            {"--headless", "--seed", "7", "--data-dir", data.string(), "--stats", stats.string(), "--frames",
             "4000", "--script", std::string(FL_E2E_SCRIPT_DIR) + "/" + script},
            dir / "stderr.txt");
        std::ifstream err(dir / "stderr.txt");
        EXPECT_EQ(rc, 0) << std::string(std::istreambuf_iterator<char>(err), {});
        std::ifstream in(stats);
        return in ? nlohmann::json::parse(in) : nlohmann::json{};
    }
};

TEST_F(CountryE2ETest, ACountryChosenWithTapsInTheSettingsIsThereAtTheNextLaunch) {
    // Each script fails (and the game exits non-zero) unless the registry holds Bolivia when it checks.
    const auto chosen = Run("country_from_settings.txt");
    ASSERT_TRUE(chosen.contains("frames")) << chosen.dump();
    EXPECT_LT(chosen["frames"].get<int>(), 4000) << "the script ran to its end";
    const auto next = Run("country_next_launch.txt");
    ASSERT_TRUE(next.contains("frames")) << next.dump();
    EXPECT_LT(next["frames"].get<int>(), 4000) << "the script ran to its end";

    // In the store as the score requests read it: under "CodeCountry", with its check copy.
    fl::DataFolder::SetDataDir(data);
    game::SaveLoadDataController::UseDeviceKey();
    EXPECT_EQ(game::SaveLoadDataController::LoadData("CodeCountry", true), "BO");
    fl::PlayerPrefs::Close();
    fl::DataFolder::SetDataDir({});
}

}  // namespace
