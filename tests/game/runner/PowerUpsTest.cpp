// Power-ups on the runner: what a touched pick-up does, the multiplier's rise and fall, flights
// that cancel each other, start from the item's lane and last as long as their timer panel, a
// power-up taken again while its panel closes, and the hoverboard that takes a crash or a catch
// instead of the run.
#include <functional>

#include "game/flow/ButtonItemBuyHandler.h"
#include "game/runner/PanelShowUseItemController.h"
#include "tests/game/runner/RunnerFixture.h"

namespace game::test {
namespace {

struct PowerUpsTest : RunnerFixture {
    fl::GameObject* panels = nullptr;
    void SetUp() override {
        RunnerFixture::SetUp();
        // Timer panels need a container and a template; plain objects will do without a screen.
        panels = world.CreateGameObject("MesItems");
        fl::GameObject* tmpl = world.CreateGameObject("PanelTemplate");
        tmpl->SetActive(false);
        MC::containMesItems = panels;
        MC::panelShowEatItemsLeft = MC::panelShowEatItemsRight = tmpl;
    }
    void TearDown() override {
        MC::containMesItems.Reset();
        MC::panelShowEatItemsLeft.Reset();
        MC::panelShowEatItemsRight.Reset();
        RunnerFixture::TearDown();
    }
    PanelShowUseItemController* Panel(TypeItems kind) const {
        for (const auto& child : panels->children())
            if (auto* p = child->GetComponent<PanelShowUseItemController>(); p && p->codeItemNow == kind)
                return p;
        return nullptr;
    }
};

TEST_F(PowerUpsTest, TouchedPickUpsCountOnceAndOthersAreLeftAlone) {
    struct Case {
        const char* name;
        TypeItems kind;
        bool pulled;
        int coins, keys, boxes;
    };
    const Case cases[] = {
        {"coin", TypeItems::coin, false, 1, 0, 0},
        {"coin on its way to the magnet", TypeItems::coin, true, 0, 0, 0},
        {"key", TypeItems::key, false, 0, 1, 0},
        {"mystery box", TypeItems::mysteryBox, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        MC::coinPlayer = MC::totalKey = MC::totalMysteryBox = 0;
        fl::GameObject* item = AddPickUp(c.kind, Position() + fl::Vec3(0, 1, 0));
        item->GetComponent<ItemInformationHolder>()->pulledByMagnet = c.pulled;
        Run(0.2);
        EXPECT_EQ(MC::coinPlayer, c.coins) << c.name;
        EXPECT_EQ(MC::totalKey, c.keys) << c.name;
        EXPECT_EQ(MC::totalMysteryBox, c.boxes) << c.name;
        EXPECT_EQ(item->activeSelf(), c.pulled) << c.name << ": a taken item is hidden";
        world.Destroy(item);
        Run(0.05);
    }
    // Scenery without pick-up data is no pick-up.
    AddBlock("Lamp", Position() + fl::Vec3(0, 1, 0), {0.5f, 0.5f, 0.5f}, "Default")
        ->GetComponent<fl::BoxCollider>()
        ->SetTrigger(true);
    Run(0.2);
    EXPECT_EQ(MC::statusGame, StatusGame::play);
}

TEST_F(PowerUpsTest, TheMultiplierDoublesOnceAndBoughtBoostersStay) {
    MC::xPointPlayer = 3;
    hero->RunFunctionItem(TypeItems::xpoint, 0, false);
    EXPECT_EQ(MC::xPointPlayer, 6);
    hero->RunFunctionItem(TypeItems::xpoint, 0, false);  // a second one only restarts the panel
    EXPECT_EQ(MC::xPointPlayer, 6);
    EXPECT_EQ(panels->children().size(), 1u);
    hero->RunFunctionItem(TypeItems::scoreBooster, 0, true);
    EXPECT_EQ(MC::xPointPlayer, 7);
    Panel(TypeItems::xpoint)->RemovePanel(true);
    Run(0.5);
    EXPECT_EQ(MC::xPointPlayer, 4);
    EXPECT_FALSE(MC::useXPoint);
    EXPECT_TRUE(panels->children().empty());
    // A booster found on the track goes to the stock, within its limit.
    MC::totalScoreBooster = MC::maxScorebooster;
    hero->RunFunctionItem(TypeItems::scoreBooster, 0, false);
    EXPECT_EQ(MC::totalScoreBooster, MC::maxScorebooster);
}

TEST_F(PowerUpsTest, AFlightItemTouchedMidLaneChangeLaunchesFromTheItemsLane) {
    hero->MoveRight(true);
    Run(0.05);
    ASSERT_FALSE(hero->doneMoveLeftRight);
    hero->RunFunctionItem(TypeItems::jetpack, 4.6f, false);  // the item's x: the right lane
    EXPECT_EQ(hero->numberLaneOld, 1);
    EXPECT_FLOAT_EQ(Position().x, 5);
    EXPECT_TRUE(MC::useRocket);
    EXPECT_FLOAT_EQ(MC::speedAddMoreUse, 2);
    EXPECT_EQ(MC::distanceEnemy, 2);
    Run(0.2);
    EXPECT_FLOAT_EQ(Position().x, 5) << "the lane change ends at once in that lane";
    EXPECT_GT(Position().y, 1);
}

TEST_F(PowerUpsTest, ATrampolineEndsARunningFlightAndLaunchesAtNormalSpeed) {
    hero->RunFunctionItem(TypeItems::hoverbike, 0, false);
    ASSERT_TRUE(MC::useCable);
    ASSERT_TRUE(Panel(TypeItems::hoverbike));
    Run(0.3);
    hero->RunFunctionItem(TypeItems::trampoline, 0, false);
    EXPECT_FALSE(MC::useCable);
    EXPECT_TRUE(MC::useJumper);
    EXPECT_FLOAT_EQ(MC::speedAddMoreUse, 1)
        << "ending the hoverbike reset the factor after the trampoline set it";
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runJumper);
    Run(0.5);
    EXPECT_FALSE(Panel(TypeItems::hoverbike)) << "the hoverbike's panel closed";
    // The trampoline's hang time over, the runner comes down and the flight ends.
    EXPECT_GE(RunUntil([&] { return !MC::useJumper; }, 8), 0);
    EXPECT_GE(RunUntil([&] { return hero->doneJumpHero && !hero->checkFalling; }, 8), 0);
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runNormal);
}

TEST_F(PowerUpsTest, TheHoverboardTakesAHeadOnCrashAndThenEnds) {
    MC::totalSkis = 1;
    hero->UseSkis();
    ASSERT_TRUE(MC::useSkis);
    EXPECT_EQ(MC::totalSkis, 0);
    hero->UseSkis();  // already riding, and the stock is empty
    EXPECT_EQ(panels->children().size(), 1u);
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runSkis);
    fl::GameObject* train = world.CreateGameObject("Train");
    fl::GameObject* block =
        AddBarrier("Block", {0, 1.5f, 12}, {2.5f, 3, 1}, TypeBarrier::normal, TypeFalling::front);
    block->transform().SetParent(&train->transform());
    block->GetComponent<BarrierInformationHolder>()->parentBarrier = train;
    block->AddComponent<Oncoming>();
    EXPECT_GE(RunUntil([&] { return !train->activeSelf(); }, 2), 0) << "the board clears the obstacle away";
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    EXPECT_EQ(MC::distanceEnemy, 2);
    Run(0.5);
    EXPECT_FALSE(MC::useSkis) << "the board goes when its panel closes";
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runNormal);
}

TEST_F(PowerUpsTest, ACatchOnTheHoverboardCostsTheBoardNotTheRun) {
    MC::totalSkis = 3;
    hero->UseSkis();
    MC::distanceEnemy = 1;
    hero->ColliderObjectSlowSpeed();
    EXPECT_EQ(MC::distanceEnemy, 2);
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    Run(0.5);
    EXPECT_FALSE(MC::useSkis);
    // Outside play, or with the guide waiting for another step, a double tap does nothing.
    MC::gameGuide = "YES";
    MC::stepGuide = 2;
    hero->UseSkis();
    EXPECT_FALSE(MC::useSkis);
    EXPECT_EQ(MC::totalSkis, 2);
}

TEST_F(PowerUpsTest, AFlightStaysAtTheTopWhileItsPanelCountsAndComesDownWhenItCloses) {
    struct Case {
        const char* name;
        TypeItems panelKind;
        const bool* flag;
        float top;
        std::function<void()> start;
    };
    fl::GameObject* button = world.CreateGameObject("HeadStartButton");
    button->AddComponent<ButtonItemBuyHandler>()->codeItem = "headStart";
    const Case cases[] = {
        {"jetpack touched on the track", TypeItems::jetpack, &MC::useRocket, hero->jumpRocketHeight,
         [&] { AddPickUp(TypeItems::jetpack, Position() + fl::Vec3(0, 1, 0)); }},
        {"head start from the in-run button", TypeItems::hoverbike, &MC::useCable, hero->jumpCableHeight,
         [&] {
             MC::allowUseHoverbike = true;
             MC::totalHeadStart = 1;
             button->GetComponent<ButtonItemBuyHandler>()->ClickButton();
         }},
    };
    for (const Case& c : cases) {
        c.start();
        double flown = 0;
        auto step = [&] {
            world.Tick(kFrame);
            flown += kFrame;
        };
        while (!Panel(c.panelKind) && flown < 0.5) step();
        ASSERT_TRUE(*c.flag) << c.name;
        fl::Ref<PanelShowUseItemController> panel = Panel(c.panelKind);
        ASSERT_TRUE(panel) << c.name;
        while (Position().y < c.top && flown < 5) step();
        ASSERT_FLOAT_EQ(Position().y, c.top) << c.name << ": the climb reaches the top";
        // Held up there for as long as the panel is on screen, however long its draw made it.
        const int counted = panel->totalTime;
        while (panel) {
            ASSERT_TRUE(*c.flag) << c.name << ": the flight ended " << flown << " s in, with "
                                 << panel->totalTime - panel->runTimeCool << " steps left on its panel";
            ASSERT_FLOAT_EQ(Position().y, c.top) << c.name;
            step();
        }
        EXPECT_GE(flown, counted * fl::Time::fixedDeltaTime())
            << c.name << ": the flight lasts its panel's time";
        // Gone with the panel: a short hang, then the fall, the flight's end and the landing.
        EXPECT_GE(RunUntil([&] { return !*c.flag; }, 1), 0) << c.name;
        EXPECT_FLOAT_EQ(MC::speedAddMoreUse, 1) << c.name;
        EXPECT_GE(RunUntil([&] { return hero->doneJumpHero && !hero->checkFalling; }, 8), 0) << c.name;
        EXPECT_LT(Position().y, 1) << c.name;
    }
    EXPECT_EQ(MC::totalHeadStart, 0);
}

TEST_F(PowerUpsTest, APowerUpTakenAgainWhileItsPanelClosesRunsOnAFreshPanel) {
    struct Case {
        const char* name;
        TypeItems kind;
        const bool* flag;
    };
    const Case cases[] = {
        {"sneakers", TypeItems::sneaker, &MC::usePower},
        {"magnet", TypeItems::magnet, &MC::useMagnet},
        {"multiplier", TypeItems::xpoint, &MC::useXPoint},
    };
    for (const Case& c : cases) {
        AddPickUp(c.kind, Position() + fl::Vec3(0, 1, 0));
        Run(0.1);
        ASSERT_TRUE(*c.flag) << c.name;
        fl::Ref<PanelShowUseItemController> panel = Panel(c.kind);
        ASSERT_TRUE(panel) << c.name;
        panel->RemovePanel(true);  // its time is up: the close starts at the next step
        Run(0.1);
        ASSERT_TRUE(panel) << c.name << ": still closing";
        AddPickUp(c.kind, Position() + fl::Vec3(0, 1, 0));  // a second one, within the close
        Run(0.5);
        ASSERT_TRUE(panel) << c.name << ": the renewed panel stays";
        EXPECT_TRUE(*c.flag) << c.name << ": the power-up goes on";
        EXPECT_GT(panel->runTimeCool, 0) << c.name << ": and counts its new time";
        EXPECT_LT(panel->runTimeCool, panel->totalTime) << c.name;
        EXPECT_EQ(panels->children().size(), 1u) << c.name;
        panel->RemovePanel(true);
        Run(0.5);
        EXPECT_FALSE(*c.flag) << c.name << ": it ends when that panel closes";
        EXPECT_FALSE(panel) << c.name;
    }
    EXPECT_EQ(MC::xPointPlayer, 1) << "the multiplier doubled once and came back";
}

}  // namespace
}  // namespace game::test
