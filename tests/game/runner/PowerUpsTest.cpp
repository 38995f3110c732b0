// Power-ups on the runner: what a touched pick-up does, the multiplier's rise and fall, flights
// that cancel each other and start from the item's lane, and the hoverboard that takes a crash or a
// catch instead of the run.
#include "game/items/PanelShowUseItemController.h"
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

}  // namespace
}  // namespace game::test
