// The free-reward dialogs on the shipped game: the cooldown bar and its texts, the reward paid
// through the advert-reward service and stored, the cooldown across a restart, a clock set back and
// an older store's local start; the results page's double coins; tampered counted totals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/LocalClock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/AdvertReward.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/game/progression/ShopFixture.h"

namespace game::test {
namespace {

using Save = ModulesControllerSave;

const fl::LocalDateTime kStart{2026, 3, 7, 10, 0, 0};

// `seconds` after kStart (under a minute).
fl::LocalDateTime Later(int seconds) {
    fl::LocalDateTime t = kStart;
    // Nothing carries into the minutes: Later(40) is 10:00:40, but 60 would leave a second field
    // that is no valid time.
    t.second += seconds;
    return t;
}

struct FreeRewardTest : ShopTest {
    // The fixed clock and the advert provider are static state that outlives the fixture, so both
    // are cleared here, or a later test in the same process would start with them.
    ~FreeRewardTest() override {
        fl::LocalClock::SetFixed(std::nullopt);
        AdvertReward::SetProvider(nullptr);
    }
    std::string Dialog(const char* name) { return std::string("Dialogs/") + name; }
    void OpenKeys() {
        game.Press("UI/Menu/Free/GetKeys");
        game.Frame();
        // An ASSERT in a helper returns from the helper only. The calling test goes on and fails
        // at its own checks.
        ASSERT_TRUE(game.Open("Dialogs/GetKeys"));
    }
    float Bar(const char* dialog) { return ImageAt(Dialog(dialog) + "/Panel/Progress/Fill")->fillAmount; }
    std::string Status(const char* dialog) { return Text(Dialog(dialog) + "/Panel/TextStatus"); }
};

TEST_F(FreeRewardTest, TheBarFillsOverTheCooldownThenTwoKeysArePaidAndStored) {
    // The clock is fixed before anything is stored because SaveRewardStart takes only a name: the
    // start it writes comes from the clock's current time.
    fl::LocalClock::SetFixed(kStart);
    // The store is filled before Launch so that the game loads these values as it would those of
    // an earlier session.
    game.Store([] {
        MC::totalKey = 3;
        Save::SaveKey();
        Save::SaveRewardStart("GetKey");
    });
    ASSERT_TRUE(game.Launch());
    fl::LocalClock::SetFixed(Later(6));
    OpenKeys();
    EXPECT_EQ(Text(Dialog("GetKeys") + "/Panel/Header/Title"), "GET KEYS");
    EXPECT_EQ(Status("GetKeys"), "Please wait!");
    // The cooldown is 15 seconds and the bar shows the elapsed share: 6 / 15 = 0.4.
    EXPECT_FLOAT_EQ(Bar("GetKeys"), 6.0f / 15);
    game.Press(Dialog("GetKeys") + "/Panel/ViewAds");
    EXPECT_EQ(MC::totalKey, 3) << "nothing before the bar is full";
    fl::LocalClock::SetFixed(Later(15));
    // Run advances the game's frames, not the fixed clock, so the wall time stays at 15 seconds
    // while the dialog gets just over the one second it needs to check again.
    game.Run(1.05);  // the dialog checks once a second
    EXPECT_EQ(Status("GetKeys"), "Click view");
    EXPECT_FLOAT_EQ(Bar("GetKeys"), 1);
    game.Press(Dialog("GetKeys") + "/Panel/ViewAds");
    // The reward is two keys: 3 + 2 = 5.
    EXPECT_EQ(MC::totalKey, 5);
    EXPECT_EQ(Stored("SaveKey"), "5") << "stored at once";
    EXPECT_FLOAT_EQ(Bar("GetKeys"), 0) << "the cooldown starts again at once";
    EXPECT_EQ(Status("GetKeys"), "Please wait!");
    // The clock has not moved since the payment, so the new cooldown stands at 0 of 15 seconds and
    // this press must pay nothing.
    game.Press(Dialog("GetKeys") + "/Panel/ViewAds");
    EXPECT_EQ(MC::totalKey, 5) << "one reward per cooldown";
    // The menu's counter counts the gain up.
    game.Press(Dialog("GetKeys") + "/Panel/Close");
    // The label reaches the new total over several frames, so the test waits up to 3 seconds for
    // it instead of reading it once.
    EXPECT_TRUE(game.RunUntil([&] { return game.TextOf("UI/Menu/Keys/TextKeys") == std::string("5"); }, 3));
}

TEST_F(FreeRewardTest, AHoverboardRewardStopsAtTheCap) {
    fl::LocalClock::SetFixed(kStart);
    game.Store([] {
        // One below the cap of 9999, so a reward of one or more must end exactly on the cap.
        MC::totalSkis = 9998;
        Save::SaveSkis();
        Save::SaveRewardStart("GetSkis");
    });
    ASSERT_TRUE(game.Launch());
    fl::LocalClock::SetFixed(Later(20));
    game.Press("UI/Menu/Free/GetSkis");
    game.Frame();
    ASSERT_TRUE(game.Open("Dialogs/GetSkis"));
    EXPECT_EQ(Text(Dialog("GetSkis") + "/Panel/Header/Title"), "GET HOVERBOARD");
    game.Press(Dialog("GetSkis") + "/Panel/ViewAds");
    EXPECT_EQ(MC::totalSkis, 9999);
    EXPECT_EQ(Stored("SaveSkis"), "9999");
}

TEST_F(FreeRewardTest, AnAdvertNotWatchedPaysNothingButTheCooldownHasRestarted) {
    // Says it can pay, so the request is made, then answers "not watched" at once, inside Request.
    // The outcome is known by the time Press returns.
    struct Declines : AdvertRewardProvider {
        bool CanPay() const override { return true; }
        void Request(std::function<void(bool)> done) override { done(false); }
    };
    AdvertReward::SetProvider(std::make_unique<Declines>());
    fl::LocalClock::SetFixed(kStart);
    game.Store([] { Save::SaveRewardStart("GetKey"); });
    ASSERT_TRUE(game.Launch());
    // Well past the 15 seconds, so the bar is full before the press. Finding it at 0 afterwards
    // shows that the restart does not depend on the payment.
    fl::LocalClock::SetFixed(Later(30));
    OpenKeys();
    game.Press(Dialog("GetKeys") + "/Panel/ViewAds");
    EXPECT_EQ(MC::totalKey, 0);
    EXPECT_FLOAT_EQ(Bar("GetKeys"), 0);
}

TEST_F(FreeRewardTest, TheCooldownRunsOnWhileTheGameIsClosed) {
    fl::LocalClock::SetFixed(kStart);
    ASSERT_TRUE(game.Launch(false));  // the first launch starts both cooldowns
    // The first session ends before the clock moves, so the 9 seconds pass with no game running
    // and only the stored start can account for them.
    game.Stop();
    fl::LocalClock::SetFixed(Later(9));
    ASSERT_TRUE(game.Launch(false));
    OpenKeys();
    EXPECT_FLOAT_EQ(Bar("GetKeys"), 9.0f / 15) << "the start stored by the first launch";
    game.Press(Dialog("GetKeys") + "/Panel/Close");
    game.Run(0.5);
    game.Press("UI/Menu/Free/GetSkis");
    game.Frame();
    // The half second run above does not touch the fixed clock, so the second dialog also stands
    // at 9 / 15 = 0.6.
    EXPECT_FLOAT_EQ(Bar("GetSkis"), 9.0f / 15);
}

// A clock set back puts the stored start ahead of now: the cooldown starts again and the keys the
// player owns stay.
TEST_F(FreeRewardTest, AClockSetBackRestartsTheCooldownAndKeepsTheKeys) {
    fl::LocalClock::SetFixed(kStart);
    game.Store([] {
        MC::totalKey = 12;
        Save::SaveKey();
        MC::totalSkis = 7;
        Save::SaveSkis();
        Save::SaveRewardStart("GetKey");
        Save::SaveRewardStart("GetSkis");
        fl::PlayerPrefs::SetInt("SaveTotalUseGame", 3);  // not a first launch: the starts stay
        fl::PlayerPrefs::Save();
    });
    // The elapsed time is now minus 3600 seconds. Unless this case is handled, the player would
    // wait an hour and 15 seconds instead of 15 seconds.
    fl::LocalClock::SetFixed(fl::LocalDateTime{2026, 3, 7, 9, 0, 0});  // an hour before the start
    ASSERT_TRUE(game.Launch());
    OpenKeys();
    EXPECT_EQ(MC::totalKey, 12);
    EXPECT_EQ(Stored("SaveKey"), "12");
    EXPECT_FLOAT_EQ(Bar("GetKeys"), 0);
    EXPECT_EQ(Status("GetKeys"), "Please wait!");
    // Fifteen seconds after the clock went back, yet still 59 minutes 45 seconds before the stored
    // start. The reward can be ready only if the cooldown was begun anew at 9:00:00.
    fl::LocalClock::SetFixed(fl::LocalDateTime{2026, 3, 7, 9, 0, 15});
    game.Run(1.05);
    EXPECT_EQ(Status("GetKeys"), "Click view") << "the cooldown counts from when the clock went back";
    game.Press(Dialog("GetKeys") + "/Panel/Close");
    game.Run(0.5);
    game.Press("UI/Menu/Free/GetSkis");
    game.Frame();
    EXPECT_EQ(MC::totalSkis, 7);
    EXPECT_EQ(Stored("SaveSkis"), "7");
}

TEST_F(FreeRewardTest, AnOlderStoresLocalStartIsReadWhenItIsAllThereIs) {
    fl::LocalClock::SetFixed(kStart);
    game.Store([] {
        Save::SaveNewDateTime("GetKey");  // the six-part local form only
        fl::PlayerPrefs::SetInt("SaveTotalUseGame", 4);
        fl::PlayerPrefs::Save();
    });
    fl::LocalClock::SetFixed(Later(12));
    ASSERT_TRUE(game.Launch());
    // The local date and time are turned into UTC seconds on loading, so both stored forms give
    // the same start.
    EXPECT_EQ(Save::LoadRewardStart("GetKey"), fl::LocalClock::UtcSeconds(kStart));
    OpenKeys();
    // 12 of 15 seconds, or 0.8: the older start counts in full and the cooldown does not begin
    // again at launch.
    EXPECT_FLOAT_EQ(Bar("GetKeys"), 12.0f / 15);
    EXPECT_FALSE(fl::PlayerPrefs::HasKey(Save::RewardStartKey("GetKey"))) << "read, not rewritten";
    fl::LocalClock::SetFixed(Later(40));
    game.Run(1.05);
    game.Press(Dialog("GetKeys") + "/Panel/ViewAds");
    // The press restarts the cooldown, and only now does the newer entry appear, holding the time
    // of the press and not the older start.
    EXPECT_EQ(fl::PlayerPrefs::GetString(Save::RewardStartKey("GetKey")),
              std::to_string(fl::LocalClock::UtcSeconds(Later(40))))
        << "a new start is stored in UTC seconds";
}

TEST_F(FreeRewardTest, DoubleCoinsAfterARunAddTheRunsCoinsAgainAndStoreThem) {
    ASSERT_TRUE(game.Launch());
    MC::bonusFirst = 1;
    MC::totalCoin = 1000;
    ASSERT_TRUE(game.StartRun());
    // The run's 120 coins are added once at game over, 1000 + 120 = 1120, and once more by the
    // button, which gives 1240.
    MC::coinPlayer = 120;
    // A best this high is out of the run's reach, so game over leads to the results page.
    MC::totalScore = 1e9f;
    MC::statusGame = StatusGame::over;
    ModulesControllerRun::HandleGameOver();
    game.Frame();
    ASSERT_TRUE(game.Open("Pages/Results"));
    ASSERT_EQ(MC::totalCoin, 1120);
    ASSERT_TRUE(game.Open("Pages/Results/Screen/DoubleCoin")) << "offered where a provider can pay";
    game.Press("Pages/Results/Screen/DoubleCoin");
    EXPECT_EQ(MC::totalCoin, 1240);
    EXPECT_EQ(Stored("SaveCoin"), "1240") << "stored at once";
    EXPECT_EQ(game.TextOf("Pages/Results/Screen/Coins/TextCoins"), std::string("1240"));
    game.Press("Pages/Results/Screen/DoubleCoin");
    EXPECT_EQ(MC::totalCoin, 1240) << "once per run";
    // From the menu's rankings there is no run to double.
    game.Press("Pages/Results/Screen/Home");
    ASSERT_TRUE(game.RunUntil([&] { return game.MenuReady(); }, 5));
    game.Press("UI/Menu/TopRun");
    game.Frame();
    // The same page is open, but from the menu. If the last run's coins were still remembered,
    // this press would raise the total to 1360.
    game.Press("Pages/Results/Screen/DoubleCoin");
    EXPECT_EQ(MC::totalCoin, 1240);
}

TEST_F(FreeRewardTest, DoubleCoinsAreNotOfferedWhereNoProviderCanPay) {
    // Request stays empty because the button that would lead to it is not shown when CanPay is
    // false.
    struct None : AdvertRewardProvider {
        bool CanPay() const override { return false; }
        void Request(std::function<void(bool)>) override {}
    };
    AdvertReward::SetProvider(std::make_unique<None>());
    ASSERT_TRUE(game.Launch());
    MC::bonusFirst = 1;
    ASSERT_TRUE(game.StartRun());
    MC::totalScore = 1e9f;
    MC::statusGame = StatusGame::over;
    ModulesControllerRun::HandleGameOver();
    game.Frame();
    ASSERT_TRUE(game.Open("Pages/Results"));
    EXPECT_FALSE(game.Open("Pages/Results/Screen/DoubleCoin"));
}

// A counted item's entry whose check copy does not match reads as 0, not as the fresh install's
// gift; an entry never stored still gives it.
TEST_F(FreeRewardTest, ATamperedCountedTotalReadsAsNone) {
    // The pointer refers to the game's static total, so one loop can set and read each counted
    // item; `fresh` is the amount a new install begins with.
    struct Case {
        const char* name;
        int* total;
        int fresh;
    };
    const Case cases[] = {{"SaveSkis", &MC::totalSkis, 5},
                          {"SaveHeadStart", &MC::totalHeadStart, 3},
                          {"SaveScoreBooster", &MC::totalScoreBooster, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShippedGame fresh;
        ASSERT_TRUE(fresh.Launch());
        EXPECT_EQ(*c.total, c.fresh) << "never stored";
        // The totals are static and shared by the three games of this loop, so each game is
        // stopped before the next one is set up.
        fresh.Stop();
        ShippedGame edited;
        edited.Store([&] {
            // Written straight to the preferences, past the Save functions that also write the
            // check copy. The result must be 0, neither the edited 40 nor the gift.
            fl::PlayerPrefs::SetString(c.name, "40");  // no matching check copy
            fl::PlayerPrefs::Save();
        });
        ASSERT_TRUE(edited.Launch());
        EXPECT_EQ(*c.total, 0) << "tampered";
        edited.Stop();
        ShippedGame halfWritten;
        halfWritten.Store([&] {
            *c.total = 2;
            // The matching Save function writes the entry and its check copy; the copy, under the
            // name plus "mh", is then deleted. The value 2 differs from 0 and from the gifts 5, 3
            // and 0, so a total accepted without its copy would be noticed.
            c.name == std::string("SaveSkis")        ? Save::SaveSkis()
            : c.name == std::string("SaveHeadStart") ? Save::SaveHeadStart()
                                                     : Save::SaveScoreBooster();
            fl::PlayerPrefs::DeleteKey(std::string(c.name) + "mh");
            fl::PlayerPrefs::Save();
        });
        ASSERT_TRUE(halfWritten.Launch());
        EXPECT_EQ(*c.total, 0) << "its check copy lost";
    }
}

}  // namespace
}  // namespace game::test
