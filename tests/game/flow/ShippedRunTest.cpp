// A run on the shipped game from the menu to its result: every way of starting it takes the menu
// away, the best score's panel greets a beaten best with its badge, and a run always ends on a page.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/autopilot/Autopilot.h"
#include "game/core/GameTypes.h"
#include "game/language/AllLanguagesManager.h"
#include "game/track/TerrainController.h"
#include "tests/game/flow/Finger.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

bool Shown(const fl::Ref<fl::GameObject>& root) {
    return root && root->activeInHierarchy();
}

// ---- Starting a run ----

struct Start {
    const char* name;
    bool onTheFirstFrame;  // as soon as the main scene is there (the bot's first look), else a second on
    std::function<void(ShippedGame&)> tap;
};

void PrintTo(const Start& start, std::ostream* out) {
    *out << start.name;
}

const Start kStarts[] = {
    // The bot presses the tap-to-play area through the button itself.
    {"TheButtonsOwnClickAtOnce", true, [](ShippedGame& game) { game.Page()->buttonTapToPlay->Click(); }},
    {"TheButtonsOwnClickOnTheSettledMenu", false,
     [](ShippedGame& game) { game.Page()->buttonTapToPlay->Click(); }},
    {"ClickPlayGameAtOnce", true, [](ShippedGame& game) { game.Page()->ClickPlayGame(true); }},
    {"ClickPlayGameOnTheSettledMenu", false, [](ShippedGame& game) { game.Page()->ClickPlayGame(true); }},
    // A finger anywhere on the menu: the tap-to-play area covers the screen.
    {"AFingerAtOnce", true,
     [](ShippedGame& game) {
         TapAt(game,
               {static_cast<float>(fl::Screen::Width()) / 2, static_cast<float>(fl::Screen::Height()) / 2});
     }},
    {"AFingerOnTheSettledMenu", false, [](ShippedGame& game) { Tap(game, "UI/Menu/TapToPlay"); }},
};

struct StartRunTest : ::testing::TestWithParam<Start> {
    ShippedGame game;
};

TEST_P(StartRunTest, TheMenuGoesAndTheRunComes) {
    const Start& start = GetParam();
    ASSERT_TRUE(game.Launch());
    if (!start.onTheFirstFrame) game.Run(1);
    start.tap(game);
    PageMainGameController* page = game.Page();
    // From the next frame on the menu is gone: through the play transition, the intro walk and play.
    game.Frame();
    bool playing = false;
    for (double t = 0; t < 10 && !playing; t += ShippedGame::kFrame) {
        ASSERT_FALSE(Shown(page->containUIMenu))
            << "the menu is drawn over the run (status " << static_cast<int>(MC::statusGame) << ")";
        playing = MC::statusGame == StatusGame::play;
        game.Frame();
    }
    ASSERT_TRUE(playing) << "the run never started";
    EXPECT_TRUE(Shown(page->containUIPlay));
    game.Run(0.5);
    EXPECT_FALSE(Shown(page->containUIMenu));
}

INSTANTIATE_TEST_SUITE_P(OnTheShippedGame, StartRunTest, ::testing::ValuesIn(kStarts),
                         [](const ::testing::TestParamInfo<Start>& start) {
                             return std::string(start.param.name);
                         });

// ---- The best score's panel and badge ----

TEST_F(ShippedGameTest, ABeatenBestScoreShowsTheBadge) {
    ASSERT_TRUE(game.Launch());
    game.world->AddSystem(std::make_unique<Autopilot>());  // a run that lasts until the rival lookup has given up
    MC::totalScore = 5000;
    auto* track = game.world->FindObjectOfType<TerrainController>();
    ASSERT_TRUE(track);
    ASSERT_TRUE(track->effectAvatar) << "no badge in the scene";
    ASSERT_TRUE(track->containEffectAvatar) << "no place for the badge in the scene";
    fl::GameObject* badges = track->containEffectAvatar.Get();
    ASSERT_TRUE(game.RunUntil([] { return Shown(MC::panelHighScoreNow); }, 30)) << "no best-score panel";
    ASSERT_EQ(MC::statusGame, StatusGame::play);
    EXPECT_EQ(MC::totalScoreNow, 5000);
    fl::GameObject* panel = MC::panelHighScoreNow.Get();
    fl::GameObject* left = panel->FindChild("TextHighScore");
    ASSERT_TRUE(left);
    game.Frame();
    EXPECT_EQ(left->GetComponent<fl::ui::Text>()->text,
              std::to_string(RoundHalfEven(MC::totalScoreNow - MC::scorePlayer)))
        << "the panel counts the points left to the best";
    EXPECT_TRUE(badges->children().empty());

    MC::scorePlayer = MC::totalScoreNow - 1;  // as far as a long run would have come
    ASSERT_TRUE(game.RunUntil([&] { return !badges->children().empty(); }, 2)) << "no badge";
    EXPECT_FALSE(Shown(MC::panelHighScoreNow)) << "the panel goes when the best is beaten";
    ASSERT_EQ(badges->children().size(), 1u);
    fl::GameObject* badge = badges->children().front().get();
    EXPECT_TRUE(badge->activeInHierarchy());
    const auto* rect = badge->GetComponent<fl::ui::RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->anchoredPosition, fl::Vec2(0, 0)) << "the badge sits on its parent's origin";
    fl::GameObject* text = badge->FindChild("TextHighScore");
    fl::GameObject* avatar = badge->FindChild("Avatar");
    ASSERT_TRUE(text && avatar);
    EXPECT_EQ(text->GetComponent<fl::ui::Text>()->text, AllLanguagesManager::Get("playHighScore"));
    const auto* picture = avatar->GetComponent<fl::ui::Image>();
    const auto* panelPicture = panel->FindChild("Avatar")->GetComponent<fl::ui::Image>();
    ASSERT_TRUE(picture && panelPicture);
    EXPECT_EQ(picture->sprite, panelPicture->sprite) << "the badge shows the panel's picture";
    EXPECT_TRUE(picture->sprite);
    // Shown once, then gone.
    EXPECT_TRUE(game.RunUntil([&] { return badges->children().empty(); }, 3)) << "the badge stays";
    EXPECT_FALSE(Shown(MC::panelHighScoreNow));
    game.Run(0.5);
    EXPECT_TRUE(badges->children().empty()) << "a second badge for the same best";
}

// ---- Where a run ends ----

struct RunEnd {
    const char* name;
    float bestBefore;  // the stored best score when the run starts
};

void PrintTo(const RunEnd& end, std::ostream* out) {
    *out << end.name;
}

const RunEnd kEnds[] = {
    {"ABoxAndTheBestNotBeaten", 1e6f},
    {"ABoxAndANewBest", 0},
};

struct RunEndTest : ::testing::TestWithParam<RunEnd> {
    ShippedGame game;
};

TEST_P(RunEndTest, AMysteryBoxRunOpensItsBoxAndEndsOnItsResults) {
    ASSERT_TRUE(game.Launch());
    MC::totalScore = GetParam().bestBefore;
    MC::bonusFirst = 1;  // the first-game bonus was had
    ASSERT_TRUE(game.StartRun());
    game.Hero()->RunFunctionItem(TypeItems::mysteryBox, 0, false);  // as the runner picks one up
    ASSERT_EQ(MC::totalMysteryBox, 1);
    // The runner runs on in its lane until it crashes; the continue offer is left to run out.
    ASSERT_TRUE(
        game.RunUntil([] { return MC::statusGame == StatusGame::over && Shown(MC::mesSaveMeBox); }, 60));
    ASSERT_TRUE(game.RunUntil([] { return !Shown(MC::mesSaveMeBox); }, 10));
    const float score = MC::scorePlayer;
    if (score > GetParam().bestBefore) {
        ASSERT_TRUE(game.RunUntil([] { return Shown(MC::containHighScore); }, 1)) << "no new-best page";
        game.Run(0.5);
        Tap(game, "Pages/HighScore/Screen/TapArea");
    }
    // The box the run picked up opens first: a tap bursts it, and once its reward shows a tap goes on.
    ASSERT_TRUE(game.RunUntil([] { return Shown(MC::containOpenBox); }, 1)) << "no mystery-box page";
    const int coinsBefore = MC::totalCoin, keysBefore = MC::totalKey, boardsBefore = MC::totalSkis,
              startsBefore = MC::totalHeadStart, boostersBefore = MC::totalScoreBooster;
    game.Run(0.2);
    Tap(game, "Pages/OpenBox/MainCamera/TapBox");
    game.Run(1.2);
    EXPECT_EQ(MC::totalMysteryBox, 0);
    EXPECT_NE(std::tuple(coinsBefore, keysBefore, boardsBefore, startsBefore, boostersBefore),
              std::tuple(MC::totalCoin, MC::totalKey, MC::totalSkis, MC::totalHeadStart, MC::totalScoreBooster))
        << "the box paid nothing";
    Tap(game, "Pages/OpenBox/MainCamera/TapBox");
    ASSERT_TRUE(game.RunUntil([] { return Shown(MC::containAchievement); }, 1)) << "no results page";
    EXPECT_FALSE(Shown(MC::containOpenBox));
    EXPECT_FALSE(Shown(MC::containMainGame));
    EXPECT_FALSE(Shown(MC::containHighScore));
    fl::GameObject* shown = game.Find("Pages/Results/Screen/Score/TextScore");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(game.RunUntil(
        [&] { return shown->GetComponent<fl::ui::Text>()->text == std::to_string(RoundHalfEven(score)); }, 2))
        << "the results show the run";
    // The page stays until the player moves on.
    game.Run(3);
    EXPECT_TRUE(Shown(MC::containAchievement));
    EXPECT_EQ(MC::statusGame, StatusGame::over);
}

INSTANTIATE_TEST_SUITE_P(OnTheShippedGame, RunEndTest, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<RunEnd>& end) {
                             return std::string(end.param.name);
                         });

}  // namespace
}  // namespace game::test
