// The game binary end to end: a returning player with coins spends them by taps (the shop from the
// menu and from the results page, a single-use item, an upgrade, a chest box opened, the free keys),
// and the next launch reads every purchase back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/LocalClock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReturningPlayer.h"

namespace {

using MC = game::ModulesController;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct ShopE2ETest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fl-e2e-shop-" + std::to_string(getpid()));
    std::filesystem::path data = dir / "data";
    void SetUp() override {
        game::test::SeedReturningPlayer(data);
        // 20000 coins, and the free keys' cooldown began two minutes ago in an earlier session.
        fl::DataFolder::SetDataDir(data);
        game::SaveLoadDataController::UseDeviceKey();
        MC::totalCoin = 20000;
        game::ModulesControllerSave::SaveCoin();
        fl::PlayerPrefs::SetString(game::ModulesControllerSave::RewardStartKey("GetKey"),
                                   std::to_string(fl::LocalClock::NowUtcSeconds() - 120));
        fl::PlayerPrefs::SetInt("SaveTotalUseGame", 4);
        fl::PlayerPrefs::Save();
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        MC::ResetToClassDefaults();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    nlohmann::json Run(const std::string& script) {
        const auto stats = dir / "stats.json";
        const int rc = fl::test::RunGame(
            FL_GAME_BINARY,
            {"--headless", "--seed", "7", "--data-dir", data.string(), "--stats", stats.string(), "--frames",
             "6000", "--script", std::string(FL_E2E_SCRIPT_DIR) + "/" + script},
            dir / "stderr.txt");
        EXPECT_EQ(rc, 0) << ReadAll(dir / "stderr.txt");
        std::ifstream in(stats);
        return in ? nlohmann::json::parse(in) : nlohmann::json{};
    }
};

TEST_F(ShopE2ETest, PurchasesAndRewardsByTapsAreReadBackByTheNextLaunch) {
    const auto spent = Run("shop_and_rewards.txt");
    ASSERT_TRUE(spent.contains("registry")) << spent.dump();
    EXPECT_LT(spent["frames"].get<int>(), 6000) << "the script ran to its end";
    const auto& r = spent["registry"];
    // A hoverboard (2000), the first jetpack level (500) and a chest box (1500); the box paid one
    // reward, the free keys two keys.
    const int boxCoins = r["totalCoin"].get<int>() - (20000 - 2000 - 500 - 1500);
    const int boxKeys = r["totalKey"].get<int>() - 2;
    const int boxBoards = r["totalSkis"].get<int>() - 6;
    const int boxStarts = r["totalHeadStart"].get<int>() - 3;
    const int boxBoosters = r["totalScoreBooster"].get<int>();
    EXPECT_EQ((boxCoins > 0) + (boxKeys > 0) + (boxBoards > 0) + (boxStarts > 0) + (boxBoosters > 0), 1)
        << "one box reward: " << r.dump();
    for (int gain : {boxCoins, boxKeys, boxBoards, boxStarts, boxBoosters}) EXPECT_GE(gain, 0) << r.dump();

    const auto next = Run("next_launch.txt");
    ASSERT_TRUE(next.contains("registry")) << next.dump();
    for (const char* total : {"totalCoin", "totalKey", "totalSkis", "totalHeadStart", "totalScoreBooster"})
        EXPECT_EQ(next["registry"][total], r[total]) << total;
    fl::DataFolder::SetDataDir(data);
    MC::ResetToClassDefaults();
    game::ModulesControllerSave::LoadDataSave();
    EXPECT_EQ(MC::levelUpgradeRocket, 1);
    EXPECT_EQ(MC::levelUpgradePower, 0);
    fl::PlayerPrefs::Close();
    fl::DataFolder::SetDataDir({});
}

}  // namespace
