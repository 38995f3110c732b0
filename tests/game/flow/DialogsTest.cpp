// The in-run dialogs of the shipped game: the pause and its resume countdown, home from the pause,
// the continue offer with its price and time window, the not-enough-keys dialog, the back key while
// a dialog is open and the rate prompt.
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/MessageSaveMeHandler.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/game/flow/StandIns.h"

namespace game::test {
namespace {

struct DialogsTest : FlowTest {
    void SetUp() override { ASSERT_TRUE(game.Launch()); }
    bool Open(const char* path) const { return game.Open(path); }
    std::string TextOf(const char* path) const { return game.TextOf(path); }
    void Back() { game.Back(); }
    void Run(double seconds) { game.Run(seconds); }
    void Frame() { game.Frame(); }
    // A fatal crash in play: the runner asks for the continue offer.
    void Crash() {
        MC::statusGame = StatusGame::over;
        game.Hero()->ShowBoxSaveMe();
    }
    // A run that is not a new best: its end routes to the results page.
    void StartRunBelowTheBest() {
        game.Page()->ResetGame();
        ASSERT_TRUE(game.StartRun());
        MC::totalScore = 1e6f;
    }
    MessageSaveMeHandler& SaveMe() const {
        return *game.Find("Dialogs/SaveMe")->GetComponent<MessageSaveMeHandler>();
    }
    int Counters() const { return static_cast<int>(game.Find("Dialogs/CountTime")->children().size()); }
};

TEST_F(DialogsTest, ThePauseButtonDoesNothingOverACrashedRunner) {
    ASSERT_TRUE(game.StartRun());
    game.Hero()->ColliderWithBarrier(static_cast<int>(TypeFalling::front));
    ASSERT_EQ(MC::statusGame, StatusGame::over);
    game.Press("UI/Play/Pause");
    Frame();
    EXPECT_FALSE(Open("Dialogs/Pause"));
    Run(0.5);
    EXPECT_GT(fl::Time::timeScale(), 0) << "the crash's time runs on toward the continue offer";
}

TEST_F(DialogsTest, PauseStopsGameTimeUntilTheCountdownEnds) {
    ASSERT_TRUE(game.StartRun());
    Back();
    ASSERT_TRUE(Open("Dialogs/Pause"));
    EXPECT_EQ(fl::Time::timeScale(), 0);
    EXPECT_EQ(TextOf("Dialogs/Pause/Panel/Home/TextGoHome"), AllLanguagesManager::Get("playGoHome"));
    const double gameTime = fl::Time::time();
    Run(1.0);
    EXPECT_TRUE(Open("Dialogs/Pause")) << "the key that opened the dialog does not also close it";
    EXPECT_EQ(fl::Time::time(), gameTime);

    const int before = Counters();
    Back();  // resume
    EXPECT_TRUE(Open("Dialogs/CountTime"));
    EXPECT_EQ(TextOf("Dialogs/CountTime/TextStartIn"), AllLanguagesManager::Get("playStartIn"));
    Back();  // again while the count runs: no second count, no second pause
    Run(0.5);
    EXPECT_EQ(Counters(), before + 1);
    EXPECT_FALSE(Open("Dialogs/Pause")) << "the closing animation runs on real time";
    EXPECT_EQ(fl::Time::timeScale(), 0);
    Run(2.0);
    EXPECT_EQ(fl::Time::timeScale(), 0) << "3, 2, 1 take three steps";
    Run(1.0);
    EXPECT_EQ(fl::Time::timeScale(), 1);
    EXPECT_FALSE(Open("Dialogs/CountTime"));
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    Frame();
    EXPECT_EQ(Counters(), before) << "the counting effect is gone";
    Run(0.5);
    EXPECT_GT(fl::Time::time(), gameTime);
}

// The mystery-box page is a stand-in: the shipped scene has none yet.
TEST_F(DialogsTest, HomeFromThePauseKeepsCoinsAndBestButShowsNoPage) {
    AddStandIns();
    ASSERT_TRUE(game.StartRun());
    MC::totalScore = 100;
    MC::scorePlayer = 500;
    MC::coinPlayer = 12;
    MC::totalCoin = 30;
    MC::totalMysteryBox = 2;
    game.Page()->ButtonPauseGameClick();
    Frame();
    game.Find("Dialogs/Pause/Panel/Home")->GetComponent<fl::ui::Button>()->Click();
    EXPECT_EQ(fl::Time::timeScale(), 1);
    EXPECT_FALSE(Open("Dialogs/Pause"));
    EXPECT_EQ(MC::statusGame, StatusGame::menu);
    EXPECT_EQ(MC::totalCoin, 42);
    EXPECT_EQ(MC::totalScore, 500);
    EXPECT_EQ(MC::totalMysteryBox, 0);
    EXPECT_EQ(MC::bonusFirst, 0) << "no first-game bonus";
    Run(0.5);
    EXPECT_TRUE(Open("UI/Menu"));
    for (const char* p : {"Pages/Results", "Pages/HighScore", "StandIns/OpenBox"}) EXPECT_FALSE(Open(p)) << p;
}

// With 6 keys the first continue of a run costs 1, the second 2; the third offer shows 4 and is
// refused into the not-enough-keys dialog.
TEST_F(DialogsTest, ContinuesSpendOneTwoFourKeys) {
    ASSERT_TRUE(game.StartRun());
    MC::totalKey = 6;
    struct Step {
        const char* price;
        int keysAfter;
    };
    for (const Step& s : {Step{"1", 5}, Step{"2", 3}}) {
        Crash();
        ASSERT_TRUE(Open("Dialogs/SaveMe"));
        EXPECT_EQ(TextOf("Dialogs/SaveMe/Panel/ButtonSaveMe/TextKey"), s.price);
        Run(1.0);  // part of the window
        game.Find("Dialogs/SaveMe/Panel/ButtonSaveMe")->GetComponent<fl::ui::Button>()->Click();
        SaveMe().ButtonSaveMeClick();  // a second tap during the closing animation buys nothing
        EXPECT_EQ(MC::totalKey, s.keysAfter);
        EXPECT_EQ(MC::statusGame, StatusGame::play);
        Run(4.0);  // the old window never ends the continued run
        EXPECT_FALSE(Open("Dialogs/SaveMe"));
        EXPECT_EQ(MC::statusGame, StatusGame::play);
    }
    Crash();
    EXPECT_EQ(TextOf("Dialogs/SaveMe/Panel/ButtonSaveMe/TextKey"), "4");
    SaveMe().ButtonSaveMeClick();
    EXPECT_EQ(MC::totalKey, 3);
    EXPECT_EQ(MC::statusGame, StatusGame::over);
    EXPECT_TRUE(Open("Dialogs/NotEnoughKeys"));
    EXPECT_EQ(TextOf("Dialogs/NotEnoughKeys/Panel/Header/TextNeedKeys"),
              AllLanguagesManager::Get("playKeyNeed") + " 4");
    EXPECT_EQ(TextOf("Dialogs/NotEnoughKeys/Panel/TotalKeys/TextTotalKeySave"), "3");
}

// The not-enough-keys dialog's buttons: Apply continues when the keys are there by now, otherwise
// it ends the run like Cancel; the first run ever to end pays the first-game bonus.
TEST_F(DialogsTest, TheNotEnoughKeysDialogRetriesOrEndsTheRun) {
    struct Case {
        const char* button;
        int keysThen;
        bool continues;
    };
    for (const Case& c : {Case{"Apply", 1, true}, Case{"Apply", 0, false}, Case{"Cancel", 1, false}}) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.keysThen));
        MC::bonusFirst = 0;
        MC::totalCoin = 0;
        ASSERT_NO_FATAL_FAILURE(StartRunBelowTheBest());
        MC::totalKey = 0;
        Crash();
        SaveMe().ButtonSaveMeClick();
        ASSERT_TRUE(Open("Dialogs/NotEnoughKeys"));
        EXPECT_EQ(TextOf("Dialogs/NotEnoughKeys/Panel/Header/TextNeedKeys"),
                  AllLanguagesManager::Get("playKeyNeed") + " 1");
        MC::totalKey = c.keysThen;
        const std::string path = std::string("Dialogs/NotEnoughKeys/Panel/") + c.button;
        game.Find(path.c_str())->GetComponent<fl::ui::Button>()->Click();
        EXPECT_FALSE(Open("Dialogs/NotEnoughKeys"));
        EXPECT_EQ(MC::statusGame, c.continues ? StatusGame::play : StatusGame::over);
        // The first run ever to end shows the bonus dialog first; its button goes on to the results.
        EXPECT_EQ(Open("Dialogs/BonusFirst"), !c.continues);
        EXPECT_FALSE(Open("Pages/Results"));
        EXPECT_EQ(MC::bonusFirst, c.continues ? 0 : 1);
        EXPECT_EQ(MC::totalCoin, c.continues ? 0 : 5000);
        if (!c.continues) {
            game.Find("Dialogs/BonusFirst/Panel/Okay")->GetComponent<fl::ui::Button>()->Click();
            EXPECT_FALSE(Open("Dialogs/BonusFirst"));
            EXPECT_TRUE(Open("Pages/Results"));
            EXPECT_EQ(MC::totalCoin, 5000) << "the bonus is paid once";
        }
    }
}

// Doing nothing ends the run when the window has run out (the first-game bonus only on the very
// first end); a tap outside ends it at once; the continue button does nothing once time is up.
TEST_F(DialogsTest, TheOfferEndsTheRunWhenItsTimeRunsOutOrOnATapOutside) {
    struct Case {
        int bonusFirst;
        bool outside;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{1, true}}) {
        SCOPED_TRACE(std::to_string(c.bonusFirst) + (c.outside ? " outside" : " waiting"));
        MC::bonusFirst = c.bonusFirst;
        MC::totalCoin = 0;
        ASSERT_NO_FATAL_FAILURE(StartRunBelowTheBest());
        MC::totalKey = 9;
        Crash();
        if (c.outside) {
            game.Find("Dialogs/SaveMe/Outside")->GetComponent<fl::ui::Button>()->Click();
        } else {
            Run(2.9);
            EXPECT_TRUE(Open("Dialogs/SaveMe"));
            EXPECT_FALSE(Open("Pages/Results"));
            EXPECT_LT(game.Find("Dialogs/SaveMe/Panel/Cooldown")->GetComponent<fl::ui::Image>()->fillAmount,
                      0.1f);
            Run(0.3);
        }
        EXPECT_FALSE(Open("Dialogs/SaveMe"));
        EXPECT_EQ(Open("Dialogs/BonusFirst"), c.bonusFirst == 0);
        if (c.bonusFirst == 0) game.Find("Dialogs/BonusFirst/Panel/Okay")->GetComponent<fl::ui::Button>()->Click();
        EXPECT_TRUE(Open("Pages/Results"));
        EXPECT_EQ(MC::totalKey, 9);
        EXPECT_EQ(MC::totalCoin, c.bonusFirst == 0 ? 5000 : 0);
        EXPECT_EQ(MC::bonusFirst, 1);
    }
    game.Page()->ResetGame();
    ASSERT_TRUE(game.StartRun());
    Crash();
    SaveMe().tunTime = SaveMe().totalTime;  // the fill has reached empty
    SaveMe().ButtonSaveMeClick();
    EXPECT_EQ(MC::totalKey, 9);
    EXPECT_FALSE(Open("Dialogs/NotEnoughKeys"));
}

// The settings dialog is a stand-in: the shipped scene has none yet.
TEST_F(DialogsTest, TheBackKeyDoesNothingMoreWhileADialogIsOpen) {
    AddStandIns();
    ASSERT_TRUE(game.StartRun());
    Crash();
    Back();
    EXPECT_TRUE(Open("Dialogs/SaveMe"));
    EXPECT_FALSE(Open("Dialogs/Pause"));
    MC::statusGame = StatusGame::play;  // a dialog open during play: no pause on top of it
    Back();
    EXPECT_FALSE(Open("Dialogs/Pause"));
    EXPECT_EQ(fl::Time::timeScale(), 1);
    game.Page()->ResetGame();
    Frame();
    game.Page()->ButtonRateClick();  // in the menu the back key would open the settings
    Back();
    EXPECT_TRUE(Open("Dialogs/Rate"));
    EXPECT_FALSE(Open("Dialogs/Settings"));
}

TEST_F(DialogsTest, RatingStopsThePromptForGoodClosingLetsItReturn) {
    MC::linkChange = "store-page";  // no web address: nothing can be opened, the choice still counts
    for (const char* button : {"Close", "Rate"}) {
        SCOPED_TRACE(button);
        game.Page()->ButtonRateClick();
        ASSERT_TRUE(Open("Dialogs/Rate"));
        EXPECT_EQ(TextOf("Dialogs/Rate/Panel/Header/TextTitle"), AllLanguagesManager::Get("menuRate"));
        EXPECT_EQ(TextOf("Dialogs/Rate/Panel/Rate/TextButton"), AllLanguagesManager::Get("menuButtonRate"));
        Run(0.5);
        const std::string path = std::string("Dialogs/Rate/Panel/") + button;
        game.Find(path.c_str())->GetComponent<fl::ui::Button>()->Click();
        Run(0.5);
        EXPECT_FALSE(Open("Dialogs/Rate")) << "the closing animation hides the dialog";
        const int expected = std::string(button) == "Rate" ? 1 : 0;
        EXPECT_EQ(MC::clickRate, expected);
        EXPECT_EQ(SaveLoadDataController::LoadData("SaveRateGame", true), expected ? "1" : "");
    }
}

}  // namespace
}  // namespace game::test
