// The pages after a run on the shipped game: the new-best page with its count-up and run-in, the
// results page with the run's numbers and its play, home and back-key ways out, and the count-up
// effect itself. The mystery-box page and the settings dialog are stand-ins (see StandIns.h).
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/EffectUpScoreManager.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageAchievement.h"
#include "game/flow/PageHighScore.h"
#include "game/flow/PageMainGameController.h"
#include "tests/game/flow/StandIns.h"

namespace game::test {
namespace {

struct ResultPagesTest : FlowTest {
    // A run that ends with this score, coins and boxes against this best score.
    void EndRun(float score, int coins, int boxes, float best) {
        ASSERT_TRUE(game.StartRun());
        MC::totalScore = best;
        MC::scorePlayer = score;
        MC::coinPlayer = coins;
        MC::totalMysteryBox = boxes;
        MC::statusGame = StatusGame::over;
        ModulesControllerRun::HandleGameOver();
        game.Run(0.5);  // the count-up's fixed steps
    }
    HeroControllerScript* Display(const char* root) const {
        return game.Find(root)->GetComponentInChildren<HeroControllerScript>();
    }
};

struct NewBestCase {
    int boxes;
    bool backKey;
    const char* next;
};
void PrintTo(const NewBestCase& c, std::ostream* os) {
    *os << c.boxes << " boxes, " << (c.backKey ? "back key" : "tap");
}
struct NewBestTest : ResultPagesTest, ::testing::WithParamInterface<NewBestCase> {};

TEST_P(NewBestTest, CountsUpWhileTheRunnerComesInThenMovesOn) {
    const NewBestCase& c = GetParam();
    ASSERT_TRUE(game.Launch());
    AddStandIns();
    EndRun(480, 9, c.boxes, 100);
    EXPECT_TRUE(game.Shown("Pages/HighScore"));
    EXPECT_FALSE(game.Shown("MainGame"));
    EXPECT_FALSE(game.Shown("UI/Play"));
    EXPECT_EQ(game.TextOf("Pages/HighScore/Screen/Score/TextHighScore"), "480");
    EXPECT_EQ(game.TextOf("Pages/HighScore/Screen/TextTitle"), "NEW HIGH SCORE");
    HeroControllerScript* hero = Display("Pages/HighScore");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->onlyShowMenu, 1);
    auto* high = game.Find("Pages/HighScore/MainCamera")->GetComponent<PageHighScore>();
    const fl::Vec3 end = high->stage.Place(high->pointShowHero);
    const float left = glm::length(hero->transform().position() - end);
    EXPECT_LT(left, 9.5f);  // on its way over 9.5 units at 3 a second
    EXPECT_GT(left, 6.5f);
    game.Run(4.0);  // it arrives where the camera's view is now
    EXPECT_LT(glm::length(hero->transform().position() - high->stage.Place(high->pointShowHero)), 1e-4f);

    if (c.backKey)
        ShippedGame::PressKey(fl::Key::Escape);
    else
        game.Press("Pages/HighScore/Screen/TapArea");
    game.Run(0.5);
    EXPECT_FALSE(game.Shown("Pages/HighScore"));
    EXPECT_TRUE(game.Shown(c.next));
    EXPECT_FALSE(game.Shown("Dialogs/Settings"));
    EXPECT_EQ(MC::statusGame, StatusGame::over);
    if (c.boxes == 0) {
        EXPECT_EQ(game.TextOf("Pages/Results/Screen/Score/TextScore"), "480");
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, NewBestTest,
                         ::testing::Values(NewBestCase{0, false, "Pages/Results"},
                                           NewBestCase{0, true, "Pages/Results"},
                                           NewBestCase{2, false, "StandIns/OpenBox"}),
                         [](const auto& tp) {
                             return std::string(tp.param.backKey ? "BackKey" : "Tap") +
                                    std::to_string(tp.param.boxes) + "Boxes";
                         });

TEST_F(ResultPagesTest, ARunBelowTheBestShowsItsScoreAndCoins) {
    ASSERT_TRUE(game.Launch());
    MC::totalCoin = 50;
    MC::totalKey = 3;
    EndRun(300, 12, 0, 1000);
    EXPECT_FALSE(game.Shown("Pages/HighScore"));
    EXPECT_TRUE(game.Shown("Pages/Results"));
    EXPECT_EQ(game.TextOf("Pages/Results/Screen/Score/TextScore"), "300");
    EXPECT_EQ(game.TextOf("Pages/Results/Screen/Score/RunCoins/TextRunCoins"), "12");
    EXPECT_EQ(game.TextOf("Pages/Results/Screen/Coins/TextCoins"), "62");
    EXPECT_EQ(game.TextOf("Pages/Results/Screen/Keys/TextKeys"), "3");
    EXPECT_EQ(game.TextOf("Pages/Results/Screen/Play/TextPlay"), "PLAY");
    EXPECT_FALSE(MC::showScorePlay);  // shown once
    // After a run the chosen character stands stunned: its display model, with no runner in it.
    const fl::GameObject* stunned = game.Find("Pages/Results/Hero001Stun");
    ASSERT_TRUE(stunned);
    EXPECT_TRUE(stunned->activeInHierarchy());
    EXPECT_EQ(Display("Pages/Results"), nullptr);
}

enum class Way { Play, Home, BackKey };
const char* const kWayNames[] = {"Play", "Home", "BackKey"};
void PrintTo(Way way, std::ostream* os) {
    *os << kWayNames[static_cast<int>(way)];
}
struct WaysOutTest : ResultPagesTest, ::testing::WithParamInterface<Way> {};

TEST_P(WaysOutTest, LeadBackToTheMenuOrIntoANewRun) {
    const Way way = GetParam();
    ASSERT_TRUE(game.Launch());
    AddStandIns();
    EndRun(300, 12, 0, 1000);
    ASSERT_TRUE(game.Shown("Pages/Results"));
    if (way == Way::Play) game.Press("Pages/Results/Screen/Play");
    if (way == Way::Home) game.Press("Pages/Results/Screen/Home");
    if (way == Way::BackKey) ShippedGame::PressKey(fl::Key::Escape);
    game.Frame();
    game.Frame();
    EXPECT_FALSE(game.Shown("Pages/Results"));
    EXPECT_TRUE(game.Shown("MainGame"));
    EXPECT_FALSE(game.Shown("Dialogs/Settings"));
    if (way == Way::Play) {
        EXPECT_FALSE(game.Shown("UI/Menu"));
        EXPECT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::start; }, 5))
            << "the play transition runs into the intro walk";
        EXPECT_FALSE(game.Shown("UI/Menu"));
        EXPECT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::play; }, 10));
        EXPECT_TRUE(game.Shown("UI/Play"));
    } else {
        EXPECT_EQ(MC::statusGame, StatusGame::menu);
        EXPECT_TRUE(game.Shown("UI/Menu"));
        game.Run(1.0);
        EXPECT_EQ(MC::statusGame, StatusGame::menu);  // no run starts by itself
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, WaysOutTest, ::testing::Values(Way::Play, Way::Home, Way::BackKey),
                         [](const auto& tp) { return std::string(kWayNames[static_cast<int>(tp.param)]); });

// Once the runner has come in, the whole figure stands on screen between the new best and "Tap to
// continue", in portrait and landscape, wherever the run left the camera: high behind a runner that
// has just set off, or low and close after a crash (the head rose into the score while the page
// ignored the camera's tilt, and in landscape the page's text closed over the runner).
struct FramedCase {
    int width, height;
    bool crash;  // the run ends in a real crash; otherwise it is ended as it sets off
};
void PrintTo(const FramedCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.crash ? " after a crash" : " as it sets off");
}
struct NewBestFramingTest : ResultPagesTest, ::testing::WithParamInterface<FramedCase> {};

TEST_P(NewBestFramingTest, TheRunnerStandsClearOfTheScoreAndTheTapLine) {
    const FramedCase& c = GetParam();
    game.config.virtualWidth = c.width;
    game.config.virtualHeight = c.height;
    ASSERT_TRUE(game.Launch());
    AddStandIns();
    MC::bonusFirst = 1;  // the first-game bonus was had
    ASSERT_TRUE(game.StartRun());
    MC::totalScore = 0;
    if (c.crash) {
        // The runner runs on in its lane until it crashes; the continue offer is left to run out.
        ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::over; }, 60));
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("Pages/HighScore"); }, 15)) << "no new-best page";
    } else {
        MC::scorePlayer = 480;
        MC::statusGame = StatusGame::over;
        ModulesControllerRun::HandleGameOver();
    }
    game.Run(4.5);  // the run-in's 9.5 units at 3 a second
    ASSERT_TRUE(game.Shown("Pages/HighScore"));
    HeroControllerScript* hero = Display("Pages/HighScore");
    ASSERT_TRUE(hero);
    const auto* main = PageMainGameController::Main();
    const fl::Camera* camera = main ? main->gameObject().GetComponent<fl::Camera>() : nullptr;
    ASSERT_TRUE(camera);

    std::vector<fl::MeshRenderer*> parts;
    hero->gameObject().GetComponentsInChildren(parts);
    ASSERT_FALSE(parts.empty());
    fl::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const fl::MeshRenderer* part : parts) {
        const fl::Bounds box = part->worldBounds();
        for (int i = 0; i < 8; ++i) {
            const fl::Vec3 corner{i & 1 ? box.max().x : box.min().x, i & 2 ? box.max().y : box.min().y,
                                  i & 4 ? box.max().z : box.min().z};
            const fl::Vec3 p = camera->WorldToScreenPoint(corner);
            ASSERT_GT(p.z, 0) << "a part of the runner is behind the camera";
            lo = glm::min(lo, fl::Vec2(p.x, p.y));
            hi = glm::max(hi, fl::Vec2(p.x, p.y));
        }
    }
    const float w = static_cast<float>(fl::Screen::Width()), h = static_cast<float>(fl::Screen::Height());
    EXPECT_GE(lo.x, 0);
    EXPECT_LE(hi.x, w);
    // Screen points count up from the bottom; the score sits above the runner, the tap line below.
    auto rectOf = [&](const char* path) {
        return game.Find(path)->GetComponent<fl::ui::RectTransform>()->ScreenRect();
    };
    const fl::ui::UiRect score = rectOf("Pages/HighScore/Screen/Score");
    const fl::ui::UiRect tap = rectOf("Pages/HighScore/Screen/TapToContinueBack");
    EXPECT_LE(hi.y, score.min.y) << "the runner's head reaches into the new best";
    EXPECT_GE(lo.y, tap.max().y) << "the runner's feet reach into \"Tap to continue\"";
    EXPECT_LE(hi.y, h);
}

INSTANTIATE_TEST_SUITE_P(Pages, NewBestFramingTest,
                         ::testing::Values(FramedCase{480, 800, false}, FramedCase{480, 800, true},
                                           FramedCase{432, 960, true}, FramedCase{1280, 720, false},
                                           FramedCase{1280, 720, true}, FramedCase{768, 1024, true}),
                         [](const auto& tp) {
                             return std::to_string(tp.param.width) + "x" + std::to_string(tp.param.height) +
                                    (tp.param.crash ? "AfterACrash" : "AsItSetsOff");
                         });

// The results page's panels all show and none covers another at any screen shape: in landscape
// the boards ran down over PLAY, home and shop, since the page was scaled as if it could spill off
// the bottom.
struct ScreenShape {
    int width, height;
};
void PrintTo(const ScreenShape& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}
struct ResultsLayoutTest : ResultPagesTest, ::testing::WithParamInterface<ScreenShape> {};

TEST_P(ResultsLayoutTest, EveryPanelIsOnScreenAndClearOfTheOthers) {
    game.config.virtualWidth = GetParam().width;
    game.config.virtualHeight = GetParam().height;
    ASSERT_TRUE(game.Launch());
    EndRun(300, 12, 0, 1000);
    ASSERT_TRUE(game.Shown("Pages/Results"));
    const char* const panels[] = {"Keys", "Coins", "Score", "DoubleCoin", "Boards", "Home", "Play", "Shop"};
    std::vector<fl::ui::UiRect> rects;
    for (const char* name : panels) {
        const fl::GameObject* panel = game.Find((std::string("Pages/Results/Screen/") + name).c_str());
        ASSERT_TRUE(panel) << name;
        rects.push_back(panel->GetComponent<fl::ui::RectTransform>()->ScreenRect());
    }
    const float w = static_cast<float>(fl::Screen::Width()), h = static_cast<float>(fl::Screen::Height());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_GE(rects[i].min.x, 0) << panels[i];
        EXPECT_GE(rects[i].min.y, 0) << panels[i];
        EXPECT_LE(rects[i].max().x, w) << panels[i];
        EXPECT_LE(rects[i].max().y, h) << panels[i];
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].Overlaps(rects[j])) << panels[i] << " covers " << panels[j];
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ResultsLayoutTest,
                         ::testing::Values(ScreenShape{480, 800}, ScreenShape{432, 960}, ScreenShape{768, 1024},
                                           ScreenShape{1280, 720}, ScreenShape{2560, 1080}),
                         [](const auto& tp) {
                             return std::to_string(tp.param.width) + "x" + std::to_string(tp.param.height);
                         });

// "Tap to continue" reads over any scene behind the page: its backing panel, over white (the worst
// case of the bright street and sky), still gives the text a contrast of at least 4.5 to 1.
TEST_F(ResultPagesTest, TapToContinueStandsOutOverTheScene) {
    ASSERT_TRUE(game.Launch());
    const fl::GameObject* label = game.Find("Pages/HighScore/Screen/TextTapToContinue");
    const fl::GameObject* back = game.Find("Pages/HighScore/Screen/TapToContinueBack");
    ASSERT_TRUE(label && back);
    const fl::Color text = label->GetComponent<fl::ui::Text>()->color;
    const fl::Color panel = back->GetComponent<fl::ui::Image>()->color;
    auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    auto luminance = [&](float r, float g, float b) {
        return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
    };
    auto overWhite = [&](float c) { return c * panel.a + (1 - panel.a); };
    const float lt = luminance(text.r, text.g, text.b);
    const float lb = luminance(overWhite(panel.r), overWhite(panel.g), overWhite(panel.b));
    EXPECT_GE((std::max(lt, lb) + 0.05f) / (std::min(lt, lb) + 0.05f), 4.5f);
    // The panel sits behind the whole text.
    const auto* tr = label->GetComponent<fl::ui::RectTransform>();
    const auto* br = back->GetComponent<fl::ui::RectTransform>();
    EXPECT_EQ(tr->anchoredPosition, br->anchoredPosition);
}

// The effect on its own, on a bare label: no scene is needed. The count never runs past its target
// (it showed 110 and dropped back to 100 as the pulse ended).
TEST(CountUpTest, RunsInTenthsAndEndsOnTheTarget) {
    fl::World world;
    fl::GameObject* label = world.CreateGameObject("Label");
    auto* text = label->AddComponent<fl::ui::Text>();
    text->fontSize = 30;
    text->color = {1, 1, 1, 1};
    auto* effect = label->AddComponent<EffectUpScoreManager>();
    effect->StartEffect(100);
    std::vector<std::string> shown;
    std::vector<int> sizes;
    for (int step = 0; step < 12; ++step) {
        effect->FixedUpdate();
        shown.push_back(text->text);
        sizes.push_back(text->fontSize);
        if (step == 4) {  // the middle of the pulse: the effect's yellow
            EXPECT_NEAR(text->color.g, 235 / 255.0f, 1e-5);
            EXPECT_NEAR(text->color.b, 4 / 255.0f, 1e-5);
        }
    }
    const std::vector<std::string> expectShown{"10", "20", "30", "40",  "50",  "60",
                                               "70", "80", "90", "100", "100", "100"};
    EXPECT_EQ(shown, expectShown);
    EXPECT_EQ(sizes, (std::vector<int>{31, 32, 33, 34, 35, 35, 34, 33, 32, 31, 30, 30}));
    EXPECT_FALSE(effect->mesEffect);
    EXPECT_EQ(text->color, (fl::Color{1, 1, 1, 1}));
    effect->FixedUpdate();
    EXPECT_EQ(text->text, "100");  // stays
}

}  // namespace
}  // namespace game::test
