// The run flow on the shipped game: the menu with the runner idling, the tap to play through the
// play transition and the intro walk into play, the tutorial from its first step to its end, the
// back key by state, the game-over routing, continues and the menu counters.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/ui/Text.h"
#include "game/flow/ButtonItemBuyHandler.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/language/AllLanguagesManager.h"
#include "game/runner/HeroControllerScript.h"
#include "game/persistence/ModulesControllerSave.h"
#include "tests/game/flow/StandIns.h"

namespace game::test {
namespace {

using RunFlowTest = FlowTest;

bool Status(StatusGame s) {
    return MC::statusGame == s;
}

TEST_F(RunFlowTest, TheMenuShowsTheRunnerIdling) {
    ASSERT_TRUE(game.Launch());
    EXPECT_EQ(MC::statusGame, StatusGame::menu);
    ASSERT_TRUE(game.Hero());
    EXPECT_EQ(MC::mainCharacter->parent(), game.Find("MainGame"));
    EXPECT_TRUE(game.Open("UI/Menu"));
    EXPECT_FALSE(game.Open("UI/Play"));
    auto* clips = MC::mainCharacter->GetComponent<fl::Animation>();
    ASSERT_TRUE(clips && clips->current());
    EXPECT_EQ(clips->current()->name, "action_menu");
    // Swipes in the menu move nothing.
    game.Hero()->MoveLeft(true);
    EXPECT_TRUE(game.Hero()->doneMoveLeftRight);
}

TEST_F(RunFlowTest, TheFrameThatRebuildsTheMenuDrawsOneRunner) {
    ASSERT_TRUE(game.Launch());
    const fl::GameObject* before = MC::mainCharacter.Get();
    game.Page()->ResetGame();  // as the way back from a page does, inside a frame
    ASSERT_NE(MC::mainCharacter.Get(), before) << "the menu builds a new runner";
    int runners = 0;
    for (const auto& child : game.Find("MainGame")->children())
        if (child && child->activeInHierarchy() && child->GetComponent<HeroControllerScript>()) ++runners;
    EXPECT_EQ(runners, 1) << "the old runner is out of sight before the frame draws";
}

TEST_F(RunFlowTest, TapToPlayWalksTheRunnerIntoPlay) {
    ASSERT_TRUE(game.Launch());
    const fl::Vec3 place = MC::mainCharacter->transform().position();
    game.Page()->ClickPlayGame(true);
    EXPECT_FALSE(game.Open("UI/Menu"));
    // The camera's play transition ends in the intro walk.
    ASSERT_TRUE(game.RunUntil([] { return Status(StatusGame::start); }, 5));
    EXPECT_NEAR(MC::mainCharacter->transform().position().z, place.z - 3, 1e-3f);  // from the marker
    EXPECT_NEAR(game.Page()->timeAniStart, game.Hero()->aniOhNoMenu->length, 1e-4f);
    double walked = 0;
    float lastZ = MC::mainCharacter->transform().position().z;
    while (Status(StatusGame::start) && walked < 5) {
        game.Frame();
        walked += ShippedGame::kFrame;
        const float z = MC::mainCharacter->transform().position().z;
        ASSERT_LE(z - lastZ, 7.5f * ShippedGame::kFrame + 1e-4f);  // walks at most 7.5 units a second
        lastZ = z;
    }
    EXPECT_NEAR(walked, game.Page()->timeAniStart, 2 * ShippedGame::kFrame);
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    EXPECT_NEAR(MC::mainCharacter->transform().position().z, 0, 1e-3f);
    EXPECT_TRUE(game.Open("UI/Play"));
    EXPECT_EQ(game.TextOf("UI/Play/Multiplier"), "x1");
    EXPECT_EQ(game.TextOf("UI/Play/Coins/TextCoins"), "0");
    EXPECT_EQ(MC::textScorePlay.Get(), game.Find("UI/Play/Score/TextScore")->GetComponent<fl::ui::Text>());
    EXPECT_EQ(game.Hero()->statusHero, StatusHero::run);
    EXPECT_EQ(MC::mainCharacter->GetComponent<fl::Animation>()->current()->name, "run");
}

TEST_F(RunFlowTest, TheTutorialAdvancesWithEachExpectedMove) {
    ASSERT_TRUE(game.Launch(false));
    ASSERT_EQ(MC::gameGuide, "YES") << "a new player gets the guide";
    ASSERT_TRUE(game.StartRun());
    fl::GameObject* guide = game.Find("UI/Play/Guide");
    EXPECT_TRUE(guide->activeSelf());
    EXPECT_EQ(MC::distanceEnemy, 2);
    EXPECT_FALSE(MC::allowUseHoverbike);
    EXPECT_EQ(game.TextOf("UI/Play/Guide/TextGuide"), "Swipe left");
    HeroControllerScript* hero = game.Hero();
    auto arrowZ = [&] {
        return std::fmod(guide->FindChild("ArrowGuide")->transform().localEulerAngles().z + 360, 360.f);
    };
    hero->MoveRight(true);  // not the expected move: the guide waits for a left swipe
    game.Run(0.5);
    EXPECT_EQ(MC::stepGuide, 0);
    hero->MoveLeft(true);
    EXPECT_EQ(MC::stepGuide, 1);
    EXPECT_NEAR(arrowZ(), 180, 1e-2f);
    EXPECT_EQ(game.TextOf("UI/Play/Guide/TextGuide"), "Swipe right");
    game.Run(0.5);
    hero->MoveRight(true);
    EXPECT_EQ(MC::stepGuide, 2);
    EXPECT_NEAR(arrowZ(), 270, 1e-2f);
    game.Run(0.5);
    hero->MoveUp(true);
    EXPECT_EQ(MC::stepGuide, 3);
    EXPECT_NEAR(arrowZ(), 90, 1e-2f);
    EXPECT_EQ(game.TextOf("UI/Play/Guide/TextGuide"), "Swipe down");
    game.Run(1.5);
    hero->MoveDown(true);
    EXPECT_EQ(MC::stepGuide, 4);
    EXPECT_FALSE(guide->FindChild("ArrowGuide")->activeSelf());
    EXPECT_EQ(MC::gameGuide, "YES");  // the hoverboard step is still to come
}

// The guide's last two steps: a double tap starts a hoverboard from the stock, the head-start
// button launches a hoverbike flight, and the guide is over for good.
TEST_F(RunFlowTest, TheTutorialEndsWithTheHoverboardAndTheHeadStart) {
    ASSERT_TRUE(game.Launch(false));
    ASSERT_TRUE(game.StartRun());
    HeroControllerScript* hero = game.Hero();
    SwipeInputController* swipe = game.Swipes();
    auto doubleTap = [&] {
        for (int i = 0; i < 2; ++i) {
            swipe->InputButtonDown({240, 400});
            game.Frame();
            swipe->InputButtonUp();
            game.Frame();
        }
    };
    auto Part = [](const char* path) { return MC::mainCharacter->FindChild(path); };
    fl::GameObject* headStart = game.Find("UI/Play/ButtonBuy/headStart");
    ASSERT_TRUE(headStart) << "a new player owns head starts: the button is there";
    auto* buy = headStart->GetComponent<ButtonItemBuyHandler>();
    ASSERT_TRUE(buy);

    doubleTap();  // not yet: the guide asks for a left swipe first
    buy->ClickButton();
    EXPECT_FALSE(MC::useSkis);
    EXPECT_FALSE(MC::useCable);
    EXPECT_EQ(MC::totalSkis, 5);
    EXPECT_EQ(MC::totalHeadStart, 3);
    hero->MoveLeft(true);
    game.Run(0.5);
    hero->MoveRight(true);
    game.Run(0.5);
    hero->MoveUp(true);
    game.Run(1.5);
    hero->MoveDown(true);
    game.Run(1.0);
    ASSERT_EQ(MC::stepGuide, 4);

    EXPECT_TRUE(Part("Model/Hips/Torso/BackSkis")->activeSelf()) << "the board rides on the back";
    doubleTap();
    EXPECT_EQ(MC::stepGuide, 5);
    EXPECT_TRUE(MC::useSkis);
    EXPECT_EQ(MC::totalSkis, 4);
    EXPECT_EQ(game.TextOf("UI/Play/Guide/TextGuide"),
              "To use <color=lime>HOVERBIKE</color>\nTap the button with the icon");
    EXPECT_TRUE(MC::allowUseHoverbike);
    EXPECT_FALSE(headStart->FindChild("IconLock")->FindChild("Lock")->activeSelf());
    EXPECT_TRUE(Part("BoneSkis/Skis")) << "the board goes under the runner's feet";
    game.Run(0.1);
    EXPECT_FALSE(Part("Model/Hips/Torso/BackSkis")->activeSelf());
    ASSERT_EQ(game.Find("UI/Play/MesItems")->children().size(), 1u) << "the hoverboard's timer panel";

    buy->ClickButton();
    EXPECT_EQ(MC::stepGuide, 6);
    EXPECT_EQ(MC::gameGuide, "NO");
    EXPECT_EQ(MC::totalHeadStart, 2);
    EXPECT_EQ(game.TextOf("UI/Play/ButtonBuy/headStart/Number"), "2");
    EXPECT_TRUE(MC::useCable);
    EXPECT_FLOAT_EQ(MC::speedAddMoreUse, 2) << "the track runs twice as fast under the hoverbike";
    EXPECT_TRUE(Part("BoneBike/Cable"));
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runCable);
    EXPECT_FALSE(Part("BoneSkis/Skis")->activeSelf()) << "the board is put away for the flight";
    game.Run(1.2);
    EXPECT_FALSE(game.Open("UI/Play/Guide"));
    EXPECT_GT(MC::mainCharacter->transform().position().y, 10) << "the hoverbike climbs";

    // The flight lasts its panel's time (5 to 10 s), then the runner comes down on its board.
    const double limit = 20;
    ASSERT_TRUE(game.RunUntil([] { return !MC::useCable; }, limit));
    EXPECT_FLOAT_EQ(MC::speedAddMoreUse, 1);
    EXPECT_FALSE(Part("BoneBike/Cable"));
    game.RunUntil([&] { return hero->doneJumpHero; }, limit);
    EXPECT_TRUE(Part("BoneSkis/Skis")->activeSelf()) << "back on the board after landing";
    EXPECT_TRUE(MC::useSkis) << "the hoverboard's panel did not count during the flight";
    game.RunUntil([] { return !MC::useSkis; }, limit);
    EXPECT_FALSE(MC::useSkis);
    game.Run(0.1);
    EXPECT_FALSE(Part("BoneSkis/Skis"));
    EXPECT_TRUE(Part("Model/Hips/Torso/BackSkis")->activeSelf());

    // What was spent and the guide's end are stored.
    fl::PlayerPrefs::Close();
    MC::ResetToClassDefaults();
    ModulesControllerSave::LoadDataSave();
    EXPECT_EQ(MC::gameGuide, "NO");
    EXPECT_EQ(MC::totalSkis, 4);
    EXPECT_EQ(MC::totalHeadStart, 2);
}

// In the menu the back key opens the settings and, once they are open, closes them (the dialog's
// own back) without the pause; in play it opens the pause dialog; in other states or with game
// time stopped it does nothing.
TEST_F(RunFlowTest, TheBackKeyActsByState) {
    ASSERT_TRUE(game.Launch());
    AddStandIns();
    game.Back();
    EXPECT_TRUE(game.Open("Dialogs/Settings"));
    game.Back();  // the settings dialog takes it: it closes, nothing else opens
    game.RunUntil([&] { return !game.Open("Dialogs/Settings"); }, 2);
    EXPECT_FALSE(game.Open("Dialogs/Settings"));
    EXPECT_FALSE(game.Open("Dialogs/Pause"));
    ASSERT_TRUE(game.StartRun());
    game.Back();
    EXPECT_TRUE(game.Open("Dialogs/Pause"));
    EXPECT_EQ(fl::Time::timeScale(), 0) << "the pause dialog was filled and stopped game time";
    EXPECT_EQ(game.TextOf("Dialogs/Pause/Panel/Home/TextGoHome"), AllLanguagesManager::Get("playGoHome"));
    game.Find("Dialogs/Pause")->SetActive(false);
    fl::Time::SetTimeScale(1);
    for (StatusGame s : {StatusGame::start, StatusGame::over}) {
        MC::statusGame = s;
        game.Back();
        EXPECT_FALSE(game.Open("Dialogs/Pause"));
        EXPECT_FALSE(game.Open("Dialogs/Settings"));
    }
    MC::statusGame = StatusGame::play;
    fl::Time::SetTimeScale(0);  // game time stopped: the step is skipped
    game.Back();
    EXPECT_FALSE(game.Open("Dialogs/Pause"));
}

TEST_F(RunFlowTest, TheBackKeyClosesTheRatePromptAndOpensNothingElse) {
    ASSERT_TRUE(game.Launch());
    game.Page()->ShowRateBox();
    ASSERT_TRUE(game.Open("Dialogs/Rate"));
    game.Back();
    game.RunUntil([&] { return !game.Open("Dialogs/Rate"); }, 2);
    EXPECT_FALSE(game.Open("Dialogs/Rate"));
    EXPECT_FALSE(game.Open("Dialogs/Settings")) << "the key that closed the prompt is not also the menu's";
}

struct RouteCase {
    float score;
    int boxes;
    const char* page;
};
void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.page;
}
struct GameOverTest : FlowTest, ::testing::WithParamInterface<RouteCase> {};

// The shipped scene has the new-best and results pages; the mystery-box page is a stand-in.
TEST_P(GameOverTest, RoutesToOnePage) {
    const RouteCase& c = GetParam();
    ASSERT_TRUE(game.Launch());
    AddStandIns();
    ASSERT_TRUE(game.StartRun());
    MC::totalScore = 100;
    MC::scorePlayer = c.score;
    MC::totalMysteryBox = c.boxes;
    MC::coinPlayer = 12;
    MC::totalCoin = 30;
    MC::statusGame = StatusGame::over;
    ModulesControllerRun::HandleGameOver();
    EXPECT_TRUE(game.Open(c.page));
    EXPECT_FALSE(game.Open("MainGame"));
    if (!game.Find((std::string(c.page) + "/MainCamera").c_str())->GetComponent<StandIn>()) {
        // After a run the results show the character's stunned display model, the best score its runner.
        const fl::GameObject* page = game.Find(c.page);
        EXPECT_TRUE(page->GetComponentInChildren<HeroControllerScript>() || page->FindChild("Hero001Stun"))
            << "a real page is started: it shows the character";
    }
    EXPECT_EQ(MC::totalCoin, 42);
    EXPECT_EQ(MC::totalScore, std::max(100.0f, c.score));
    EXPECT_EQ(MC::statusGame, StatusGame::over);
}

INSTANTIATE_TEST_SUITE_P(Flow, GameOverTest,
                         ::testing::Values(RouteCase{500, 2, "Pages/HighScore"},
                                           RouteCase{50, 0, "Pages/Results"},
                                           RouteCase{50, 2, "StandIns/OpenBox"}),
                         [](const auto& tp) {
                             std::string name = tp.param.page;
                             return name.substr(name.find('/') + 1);
                         });

// With no page at all to end on (a page missing stands aside for the results page; here the
// mystery-box page and that one are taken away) the run goes back to the menu by itself; a new run
// begun in the meantime (the results' "play") is left alone.
TEST_F(RunFlowTest, WithoutThePageTheMenuComesBackButNotIntoANewRun) {
    ASSERT_TRUE(game.Launch());
    game.Page()->containOpenBox.Reset();
    MC::containOpenBox.Reset();
    game.Page()->containAchievement.Reset();
    MC::containAchievement.Reset();
    auto endWithBoxes = [] {
        MC::totalScore = 1000;
        MC::scorePlayer = 10;
        MC::totalMysteryBox = 2;
        MC::statusGame = StatusGame::over;
        ModulesControllerRun::HandleGameOver();
    };
    ASSERT_TRUE(game.StartRun());
    endWithBoxes();
    game.Run(2.1);
    EXPECT_EQ(MC::statusGame, StatusGame::menu);
    EXPECT_TRUE(game.Open("UI/Menu"));

    ASSERT_TRUE(game.StartRun());
    endWithBoxes();
    game.Run(0.5);
    MC::autoTapPlay = true;  // "play" pressed before the menu came back
    game.Page()->ResetGame();
    game.Run(2.5);
    EXPECT_NE(MC::statusGame, StatusGame::menu);
    EXPECT_FALSE(game.Open("UI/Menu")) << "the menu stays away from the new run";
    EXPECT_TRUE(game.RunUntil([] { return Status(StatusGame::play); }, 10));
    EXPECT_TRUE(game.Open("UI/Play"));
}

TEST_F(RunFlowTest, ContinuesCostOneTwoFourKeys) {
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.StartRun());
    MC::totalKey = 6;
    for (int expectKeys : {5, 3}) {
        MC::statusGame = StatusGame::over;
        ASSERT_TRUE(ModulesControllerRun::HandleReborn());
        EXPECT_EQ(MC::totalKey, expectKeys);
        EXPECT_EQ(MC::statusGame, StatusGame::play);
        EXPECT_EQ(MC::distanceEnemy, 2);
    }
    MC::statusGame = StatusGame::over;
    EXPECT_FALSE(ModulesControllerRun::HandleReborn());  // 4 keys needed, 3 owned
    EXPECT_EQ(MC::totalKey, 3);
    EXPECT_EQ(MC::statusGame, StatusGame::over);
    EXPECT_EQ(MC::timeSaveMe, 2);
}

TEST_F(RunFlowTest, APlayButtonElsewhereStartsTheNextRunWithoutTheMenu) {
    ASSERT_TRUE(game.Launch());
    MC::autoTapPlay = true;
    game.Page()->ResetGame();
    EXPECT_FALSE(MC::autoTapPlay);
    EXPECT_FALSE(game.Open("UI/Menu"));
    EXPECT_TRUE(game.RunUntil([] { return Status(StatusGame::start); }, 5))
        << "the play transition runs into the intro walk";
}

TEST_F(RunFlowTest, SwipesOnTheTouchAreaMoveTheRunner) {
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.StartRun());
    game.SwipeLeft();
    game.Run(0.5);
    EXPECT_EQ(game.Hero()->numberLaneOld, -1);
    EXPECT_NEAR(MC::mainCharacter->transform().position().x, -5, 1e-4f);
}

TEST_F(RunFlowTest, TheMenuCountersShowWhatWasAdded) {
    ASSERT_TRUE(game.Launch());
    MC::totalSkis = 5;
    MC::totalKey = 3;
    game.Run(2.05);  // the first look, two seconds in
    fl::GameObject* effect = game.Find("UI/Menu/Skis")->FindChild("EffectAddPoint");
    ASSERT_TRUE(effect);  // the floating "+5" next to the hoverboard counter
    EXPECT_EQ(effect->FindChild("TextXPoint")->GetComponent<fl::ui::Text>()->text, "+5");
    EXPECT_EQ(game.TextOf("UI/Menu/Skis/TextSkis"), "5");  // written at the reset
    game.Run(0.35);
    EXPECT_FALSE(game.Find("UI/Menu/Skis")->FindChild("EffectAddPoint"));  // gone after 0.3 s
    MC::totalKey = 1;  // two keys spent since the last look
    game.Run(1.7);     // the next look, four seconds in
    fl::GameObject* spent = game.Find("UI/Menu/Keys")->FindChild("EffectAddPoint");
    ASSERT_TRUE(spent);
    EXPECT_EQ(spent->FindChild("TextXPoint")->GetComponent<fl::ui::Text>()->text, "+-2");
    game.Run(0.35);
    EXPECT_EQ(game.TextOf("UI/Menu/Keys/TextKeys"), "1");
}

}  // namespace
}  // namespace game::test
