// The run flow: the menu with the runner idling, the tap to play and the intro walk into play, the
// tutorial from its first step to its end, the back key by state, the game-over routing, continues and the
// menu counters.
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/ui/Text.h"
#include "game/input/SwipeInputController.h"
#include "game/items/ButtonItemBuyHandler.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

using RunFlowTest = FlowFixture;

std::string Text(const fl::GameObject* object) {
    const auto* t = object ? object->GetComponent<fl::ui::Text>() : nullptr;
    return t ? t->text : "<no text>";
}

TEST_F(RunFlowTest, TheMenuShowsTheRunnerIdling) {
    LoadScene();
    EXPECT_EQ(MC::statusGame, StatusGame::menu);
    ASSERT_TRUE(Hero());
    EXPECT_EQ(MC::mainCharacter->parent(), Find("MainGame"));
    EXPECT_TRUE(Find("UI/Menu")->activeSelf());
    EXPECT_FALSE(Find("UI/Play")->activeSelf());
    auto* clips = MC::mainCharacter->GetComponent<fl::Animation>();
    ASSERT_TRUE(clips && clips->current());
    EXPECT_EQ(clips->current()->name, "action_menu");
    // Swipes in the menu move nothing.
    Hero()->MoveLeft(true);
    EXPECT_TRUE(Hero()->doneMoveLeftRight);
}

TEST_F(RunFlowTest, TapToPlayWalksTheRunnerIntoPlay) {
    LoadScene();
    const fl::Vec3 place = MC::mainCharacter->transform().position();
    page->ClickPlayGame(true);
    EXPECT_EQ(MC::statusGame, StatusGame::start);
    EXPECT_FALSE(Find("UI/Menu")->activeSelf());
    EXPECT_NEAR(MC::mainCharacter->transform().position().z, place.z - 3, 1e-3f);  // from the marker
    EXPECT_NEAR(page->timeAniStart, Hero()->aniOhNoMenu->length, 1e-4f);
    double walked = 0;
    float lastZ = MC::mainCharacter->transform().position().z;
    while (MC::statusGame == StatusGame::start && walked < 5) {
        Frame();
        walked += kFrame;
        const float z = MC::mainCharacter->transform().position().z;
        ASSERT_LE(z - lastZ, 7.5f * kFrame + 1e-4f);  // walks at most 7.5 units a second
        lastZ = z;
    }
    EXPECT_NEAR(walked, page->timeAniStart, 2 * kFrame);
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    EXPECT_NEAR(MC::mainCharacter->transform().position().z, 0, 1e-3f);
    EXPECT_TRUE(Find("UI/Play")->activeSelf());
    EXPECT_EQ(Text(Find("UI/Play/Multiplier")), "x1");
    EXPECT_EQ(Text(Find("UI/Play/Coins/TextCoins")), "0");
    EXPECT_EQ(MC::textScorePlay.Get(), Find("UI/Play/Score/TextScore")->GetComponent<fl::ui::Text>());
    EXPECT_EQ(Hero()->statusHero, StatusHero::run);
    EXPECT_EQ(MC::mainCharacter->GetComponent<fl::Animation>()->current()->name, "run");
}

TEST_F(RunFlowTest, TheTutorialAdvancesWithEachExpectedMove) {
    MC::gameGuide = "YES";
    LoadScene();
    StartRun();
    fl::GameObject* guide = Find("UI/Play/Guide");
    EXPECT_TRUE(guide->activeSelf());
    EXPECT_EQ(MC::distanceEnemy, 2);
    EXPECT_FALSE(MC::allowUseHoverbike);
    EXPECT_EQ(Text(guide->FindChild("TextGuide")), "Swipe left");
    HeroControllerScript* hero = Hero();
    auto arrowZ = [&] {
        return std::fmod(guide->FindChild("ArrowGuide")->transform().localEulerAngles().z + 360, 360.f);
    };
    hero->MoveRight(true);  // not the expected move: the guide waits for a left swipe
    Run(0.5);
    EXPECT_EQ(MC::stepGuide, 0);
    hero->MoveLeft(true);
    EXPECT_EQ(MC::stepGuide, 1);
    EXPECT_NEAR(arrowZ(), 180, 1e-2f);
    EXPECT_EQ(Text(guide->FindChild("TextGuide")), "Swipe right");
    Run(0.5);
    hero->MoveRight(true);
    EXPECT_EQ(MC::stepGuide, 2);
    EXPECT_NEAR(arrowZ(), 270, 1e-2f);
    Run(0.5);
    hero->MoveUp(true);
    EXPECT_EQ(MC::stepGuide, 3);
    EXPECT_NEAR(arrowZ(), 90, 1e-2f);
    EXPECT_EQ(Text(guide->FindChild("TextGuide")), "Swipe down");
    Run(1.5);
    hero->MoveDown(true);
    EXPECT_EQ(MC::stepGuide, 4);
    EXPECT_FALSE(guide->FindChild("ArrowGuide")->activeSelf());
    EXPECT_EQ(MC::gameGuide, "YES");  // the hoverboard step is still to come
}

// The guide's last two steps: a double tap starts a hoverboard from the stock, the head-start
// button launches a hoverbike flight, and the guide is over for good.
TEST_F(RunFlowTest, TheTutorialEndsWithTheHoverboardAndTheHeadStart) {
    SaveLoadDataController::UseDeviceKey();  // as the loading scene does: stored entries carry checks
    MC::gameGuide = "YES";
    LoadScene();
    StartRun();
    HeroControllerScript* hero = Hero();
    auto* swipe = page->gameObject().GetComponent<SwipeInputController>();
    auto doubleTap = [&] {
        for (int i = 0; i < 2; ++i) {
            swipe->InputButtonDown({240, 400});
            Frame();
            swipe->InputButtonUp();
            Frame();
        }
    };
    auto Part = [](const char* path) { return MC::mainCharacter->FindChild(path); };
    fl::GameObject* headStart = Find("UI/Play/ButtonBuy/headStart");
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
    Run(0.5);
    hero->MoveRight(true);
    Run(0.5);
    hero->MoveUp(true);
    Run(1.5);
    hero->MoveDown(true);
    Run(1.0);
    ASSERT_EQ(MC::stepGuide, 4);

    EXPECT_TRUE(Part("Model/Hips/Torso/BackSkis")->activeSelf()) << "the board rides on the back";
    doubleTap();
    EXPECT_EQ(MC::stepGuide, 5);
    EXPECT_TRUE(MC::useSkis);
    EXPECT_EQ(MC::totalSkis, 4);
    EXPECT_EQ(Text(Find("UI/Play/Guide/TextGuide")),
              "To use <color=lime>HOVERBIKE</color>\nTap the button with the icon");
    EXPECT_TRUE(MC::allowUseHoverbike);
    EXPECT_FALSE(headStart->FindChild("IconLock")->FindChild("Lock")->activeSelf());
    EXPECT_TRUE(Part("BoneSkis/Skis")) << "the board goes under the runner's feet";
    Run(0.1);
    EXPECT_FALSE(Part("Model/Hips/Torso/BackSkis")->activeSelf());
    ASSERT_EQ(Find("UI/Play/MesItems")->children().size(), 1u) << "the hoverboard's timer panel";

    buy->ClickButton();
    EXPECT_EQ(MC::stepGuide, 6);
    EXPECT_EQ(MC::gameGuide, "NO");
    EXPECT_EQ(MC::totalHeadStart, 2);
    EXPECT_EQ(Text(headStart->FindChild("Number")), "2");
    EXPECT_TRUE(MC::useCable);
    EXPECT_FLOAT_EQ(MC::speedAddMoreUse, 2) << "the track runs twice as fast under the hoverbike";
    EXPECT_TRUE(Part("BoneBike/Cable"));
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runCable);
    EXPECT_FALSE(Part("BoneSkis/Skis")->activeSelf()) << "the board is put away for the flight";
    Run(1.2);
    EXPECT_FALSE(Find("UI/Play/Guide")->activeSelf());
    EXPECT_GT(MC::mainCharacter->transform().position().y, 10) << "the hoverbike climbs";

    // The flight lasts its panel's time (5 to 10 s), then the runner comes down on its board.
    const int limit = 60 * 20;
    int frames = 0;
    while (MC::useCable && frames++ < limit) Frame();
    ASSERT_FALSE(MC::useCable);
    EXPECT_FLOAT_EQ(MC::speedAddMoreUse, 1);
    EXPECT_FALSE(Part("BoneBike/Cable"));
    for (frames = 0; !hero->doneJumpHero && frames < limit; ++frames) Frame();
    EXPECT_TRUE(Part("BoneSkis/Skis")->activeSelf()) << "back on the board after landing";
    EXPECT_TRUE(MC::useSkis) << "the hoverboard's panel did not count during the flight";
    for (frames = 0; MC::useSkis && frames < limit; ++frames) Frame();
    EXPECT_FALSE(MC::useSkis);
    Run(0.1);
    EXPECT_FALSE(Part("BoneSkis/Skis"));
    EXPECT_TRUE(Part("Model/Hips/Torso/BackSkis")->activeSelf());

    // What was spent and the guide's end are stored.
    fl::PlayerPrefs::Close();
    MC::ResetToClassDefaults();
    MC::LoadDataSave();
    EXPECT_EQ(MC::gameGuide, "NO");
    EXPECT_EQ(MC::totalSkis, 4);
    EXPECT_EQ(MC::totalHeadStart, 2);
}

TEST_F(RunFlowTest, TheBackKeyActsByState) {
    LoadScene();
    fl::Input::Command(fl::InputCommand::Back);
    Frame();
    EXPECT_TRUE(Find("Dialogs/Setting")->activeSelf());
    fl::Input::Command(fl::InputCommand::Back);  // a dialog is open: nothing
    Frame();
    EXPECT_TRUE(Find("Dialogs/Setting")->activeSelf());
    EXPECT_FALSE(Find("Dialogs/Pause")->activeSelf());
    Find("Dialogs/Setting")->SetActive(false);
    StartRun();
    fl::Input::Command(fl::InputCommand::Back);
    Frame();
    EXPECT_TRUE(Find("Dialogs/Pause")->activeSelf());
    Find("Dialogs/Pause")->SetActive(false);
    for (StatusGame s : {StatusGame::start, StatusGame::over}) {
        MC::statusGame = s;
        fl::Input::Command(fl::InputCommand::Back);
        Frame();
        EXPECT_FALSE(Find("Dialogs/Pause")->activeSelf());
        EXPECT_FALSE(Find("Dialogs/Setting")->activeSelf());
    }
    MC::statusGame = StatusGame::play;
    fl::Time::SetTimeScale(0);  // game time stopped: the step is skipped
    fl::Input::Command(fl::InputCommand::Back);
    Frame();
    EXPECT_FALSE(Find("Dialogs/Pause")->activeSelf());
}

TEST_F(RunFlowTest, TheGameOverRoutesToOnePage) {
    struct Case {
        float score;
        int boxes;
        const char* page;
    };
    const Case cases[] = {{500, 2, "Pages/HighScore"}, {50, 0, "Pages/Results"}, {50, 2, "Pages/OpenBox"}};
    for (const Case& c : cases) {
        LoadScene();
        MC::totalScore = 100;
        MC::scorePlayer = c.score;
        MC::totalMysteryBox = c.boxes;
        MC::coinPlayer = 12;
        MC::totalCoin = 30;
        MC::statusGame = StatusGame::over;
        MC::HandleGameOver();
        EXPECT_TRUE(Find(c.page)->activeSelf()) << c.page;
        EXPECT_FALSE(Find("MainGame")->activeSelf()) << c.page;
        EXPECT_EQ(MC::totalCoin, 42);
        EXPECT_EQ(MC::totalScore, std::max(100.0f, c.score));
        EXPECT_EQ(MC::statusGame, StatusGame::over);
        for (auto& r : world.roots()) world.Destroy(r.get());
        world.Tick(kFrame);
    }
}

// Without a results page the run goes back to the menu by itself; a new run begun in the meantime
// (the results' "play") is left alone.
TEST_F(RunFlowTest, WithoutAResultsPageTheMenuComesBackButNotIntoANewRun) {
    LoadScene();
    MC::containAchievement.Reset();
    StartRun();
    MC::statusGame = StatusGame::over;
    MC::HandleGameOver();
    Run(2.1);
    EXPECT_EQ(MC::statusGame, StatusGame::menu);
    EXPECT_TRUE(Find("UI/Menu")->activeSelf());

    StartRun();
    MC::statusGame = StatusGame::over;
    MC::HandleGameOver();
    Run(0.5);
    MC::autoTapPlay = true;  // "play" pressed before the menu came back
    page->ResetGame();
    Run(2.5);
    EXPECT_NE(MC::statusGame, StatusGame::menu);
    EXPECT_FALSE(Find("UI/Menu")->activeSelf()) << "the menu stays away from the new run";
    for (int i = 0; i < 600 && MC::statusGame != StatusGame::play; ++i) Frame();
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    EXPECT_TRUE(Find("UI/Play")->activeSelf());
}

TEST_F(RunFlowTest, ContinuesCostOneTwoFourKeys) {
    LoadScene();
    StartRun();
    MC::totalKey = 6;
    for (int expectKeys : {5, 3}) {
        MC::statusGame = StatusGame::over;
        ASSERT_TRUE(MC::HandleReborn());
        EXPECT_EQ(MC::totalKey, expectKeys);
        EXPECT_EQ(MC::statusGame, StatusGame::play);
        EXPECT_EQ(MC::distanceEnemy, 2);
    }
    MC::statusGame = StatusGame::over;
    EXPECT_FALSE(MC::HandleReborn());  // 4 keys needed, 3 owned
    EXPECT_EQ(MC::totalKey, 3);
    EXPECT_EQ(MC::statusGame, StatusGame::over);
    EXPECT_EQ(MC::timeSaveMe, 2);
}

TEST_F(RunFlowTest, APlayButtonElsewhereStartsTheNextRunWithoutTheMenu) {
    LoadScene();
    MC::autoTapPlay = true;
    page->ResetGame();
    EXPECT_FALSE(MC::autoTapPlay);
    EXPECT_EQ(MC::statusGame, StatusGame::start);
}

TEST_F(RunFlowTest, SwipesOnTheTouchAreaMoveTheRunner) {
    LoadScene();
    StartRun();
    auto* swipe = Find("CameraRig/Main Camera")->GetComponent<SwipeInputController>();
    swipe->InputButtonDown({240, 400});
    swipe->InputButtonStay({100, 400});
    swipe->InputButtonUp();
    Run(0.5);
    EXPECT_EQ(Hero()->numberLaneOld, -1);
    EXPECT_NEAR(MC::mainCharacter->transform().position().x, -5, 1e-4f);
}

TEST_F(RunFlowTest, TheMenuCountersShowWhatWasAdded) {
    LoadScene();
    MC::totalSkis = 5;
    MC::totalKey = 3;
    Run(2.05);  // the first look, two seconds in
    fl::GameObject* effect = Find("UI/Menu/Skis")->FindChild("EffectAddPoint");
    ASSERT_TRUE(effect);  // the floating "+5" next to the hoverboard counter
    EXPECT_EQ(Text(effect->FindChild("TextXPoint")), "+5");
    EXPECT_EQ(Text(Find("UI/Menu/Skis/TextSkis")), "5");  // written at the reset
    Run(0.35);
    EXPECT_FALSE(Find("UI/Menu/Skis")->FindChild("EffectAddPoint"));  // gone after 0.3 s
    MC::totalKey = 1;                                                 // two keys spent since the last look
    Run(1.7);                                                         // the next look, four seconds in
    fl::GameObject* spent = Find("UI/Menu/Keys")->FindChild("EffectAddPoint");
    ASSERT_TRUE(spent);
    EXPECT_EQ(Text(spent->FindChild("TextXPoint")), "+-2");
    Run(0.35);
    EXPECT_EQ(Text(Find("UI/Menu/Keys/TextKeys")), "1");
}

}  // namespace
}  // namespace game::test
