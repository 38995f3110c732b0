// Choices that race what an earlier choice left under way on the shipped game: a dialog's closing
// animation still shows (and takes taps on) its buttons, and a delayed call may still be pending
// when the run it belongs to is left. The first choice stands.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/time/Time.h"
#include "game/flow/UpdateCountTime.h"
#include "tests/game/flow/Finger.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

bool Shown(const fl::Ref<fl::GameObject>& root) {
    return root && root->activeInHierarchy();
}

// The dialog is up and its opening animation has ended.
bool Opened(const fl::Ref<fl::GameObject>& root) {
    if (!Shown(root)) return false;
    const auto* animator = root->GetComponent<fl::Animator>();
    return !animator || (!animator->IsTriggerSet("TriOpen") && animator->IsInState(0, "Shown"));
}

// The resume countdown holder shows a number counting down.
bool CountShown(const fl::Ref<fl::GameObject>& holder) {
    if (!Shown(holder)) return false;
    for (const auto& child : holder->children())
        if (child->activeSelf() && child->GetComponent<UpdateCountTime>()) return true;
    return false;
}

// A corner of the screen: outside every dialog's panel.
fl::Vec2 Corner() {
    return {8, 8};
}

struct Race {
    const char* name;
    // Brings the game to the first choice and makes it; something of it is still under way after.
    std::function<void(ShippedGame&)> first;
    // The second input, while the first is still under way.
    std::function<void(ShippedGame&)> during;
    // What must hold afterwards.
    std::function<void(ShippedGame&)> holds;
};

void PrintTo(const Race& race, std::ostream* out) {
    *out << race.name;
}

const Race kRaces[] = {
    {"OutsideTheOfferWhileItClosesAfterABoughtContinue",
     [](ShippedGame& game) {
         ASSERT_TRUE(game.Launch());
         MC::totalKey = 3;
         ASSERT_TRUE(game.StartRun());
         ASSERT_TRUE(game.RunUntil([] { return Opened(MC::mesSaveMeBox); }, 60))
             << "the runner never crashed into the continue offer";
         Tap(game, "Dialogs/SaveMe/Panel/ButtonSaveMe");
     },
     [](ShippedGame& game) {
         ASSERT_TRUE(Shown(MC::mesSaveMeBox)) << "the offer closed before the second tap";
         TapAt(game, Corner());
     },
     [](ShippedGame& game) {
         EXPECT_EQ(MC::statusGame, StatusGame::play) << "the bought continue was taken back";
         EXPECT_EQ(MC::totalKey, 2);
         EXPECT_EQ(MC::timeSaveMe, 1);
         EXPECT_FALSE(Shown(MC::containHighScore)) << "the paid run ended";
         EXPECT_FALSE(Shown(MC::containAchievement)) << "the paid run ended";
         EXPECT_TRUE(Shown(MC::containMainGame));
         const float before = MC::scorePlayer;
         EXPECT_TRUE(game.RunUntil([&] { return MC::scorePlayer > before; }, 2)) << "the run goes on";
         EXPECT_TRUE(game.RunUntil([] { return !Shown(MC::mesSaveMeBox); }, 2)) << "the offer closes";
     }},
    {"HomeWhileThePauseClosesAfterResume",
     [](ShippedGame& game) {
         ASSERT_TRUE(game.Launch());
         ASSERT_TRUE(game.StartRun());
         Tap(game, "UI/Play/Pause");
         ASSERT_TRUE(game.RunUntil([&] { return Opened(game.Page()->mesPauseGame); }, 2));
         Tap(game, "Dialogs/Pause/Panel/Resume");
     },
     [](ShippedGame& game) {
         ASSERT_TRUE(Shown(game.Page()->mesPauseGame)) << "the pause closed before the second tap";
         ASSERT_TRUE(Shown(game.Page()->mesCountTime)) << "resume counts down";
         Tap(game, "Dialogs/Pause/Panel/Home");
     },
     [](ShippedGame& game) {
         PageMainGameController* page = game.Page();
         // Through the whole length the countdown would have run: the menu, with no count over it.
         for (double t = 0; t < 5; t += ShippedGame::kFrame) {
             ASSERT_EQ(MC::statusGame, StatusGame::menu);
             ASSERT_FALSE(Shown(page->mesCountTime)) << "the resume countdown is left over the menu";
             ASSERT_TRUE(Shown(page->containUIMenu));
             ASSERT_EQ(fl::Time::timeScale(), 1);
             game.Frame();
         }
         EXPECT_TRUE(page->CheckNoMessageShow());
         // The next run's pause resumes through a count as before.
         ASSERT_TRUE(game.StartRun());
         Tap(game, "UI/Play/Pause");
         ASSERT_TRUE(game.RunUntil([&] { return Opened(page->mesPauseGame); }, 2));
         Tap(game, "Dialogs/Pause/Panel/Resume");
         EXPECT_TRUE(CountShown(page->mesCountTime)) << "no count after the next resume";
         EXPECT_TRUE(game.RunUntil([] { return fl::Time::timeScale() == 1; }, 10));
         EXPECT_FALSE(Shown(page->mesCountTime));
     }},
    {"BackToTheMenuWhileTheRivalLookupRetries",
     [](ShippedGame& game) {
         ASSERT_TRUE(game.Launch());
         ASSERT_TRUE(game.StartRun());
         PageMainGameController* page = game.Page();
         ASSERT_TRUE(game.RunUntil([&] { return page->Runtime >= 1; }, 10)) << "no rival lookup";
         ASSERT_TRUE(page->IsInvoking(&PageMainGameController::CheckAvatarEnemy));
         Tap(game, "UI/Play/Pause");
         ASSERT_TRUE(game.RunUntil([&] { return Opened(page->mesPauseGame); }, 2));
     },
     [](ShippedGame& game) { Tap(game, "Dialogs/Pause/Panel/Home"); },
     [](ShippedGame& game) {
         PageMainGameController* page = game.Page();
         ASSERT_EQ(MC::statusGame, StatusGame::menu);
         EXPECT_FALSE(page->IsInvoking(&PageMainGameController::CheckAvatarEnemy))
             << "the left run's lookup goes on";
         EXPECT_EQ(page->Runtime, 0) << "the next run's lookup starts with retries used up";
         // As long as the lookup would have gone on retrying: no rival panel is set up meanwhile.
         for (double t = 0; t < page->maxTime + 2; t += ShippedGame::kFrame) {
             ASSERT_FALSE(MC::panelHighScoreNow->activeSelf()) << "the left run's rival panel came up";
             game.Frame();
         }
     }},
};

struct ClosingRaceTest : ::testing::TestWithParam<Race> {
    ShippedGame game;
};

TEST_P(ClosingRaceTest, TheFirstChoiceStands) {
    const Race& race = GetParam();
    race.first(game);
    if (HasFatalFailure()) return;
    race.during(game);
    if (HasFatalFailure()) return;
    race.holds(game);
}

INSTANTIATE_TEST_SUITE_P(OnTheShippedGame, ClosingRaceTest, ::testing::ValuesIn(kRaces),
                         [](const ::testing::TestParamInfo<Race>& race) {
                             return std::string(race.param.name);
                         });

}  // namespace
}  // namespace game::test
