// Jumps (height, the frame-counted slow-down, hang time at the top, landing), sneaker jumps under
// a roof, rolls (collider halved for the clip's length, the slam from the air) and falls.
#include <algorithm>

#include "game/track/TerrainController.h"
#include "tests/game/runner/RunnerFixture.h"

namespace game::test {
namespace {

using JumpRollTest = RunnerFixture;

// Seconds the runner stays at the top of its rise.
double HangTime(RunnerFixture& f) {
    double hang = 0;
    f.RunUntil([&] { return f.hero->mesStartJump && f.Position().y >= f.hero->maxHeightJump; }, 3);
    while (f.hero->mesStartJump && hang < 5) {
        f.world.Tick(RunnerFixture::kFrame);
        hang += RunnerFixture::kFrame;
    }
    return hang;
}

TEST_F(JumpRollTest, AJumpRisesHangsFallsAndLands) {
    const float ground = Position().y;
    hero->MoveUp(true);
    EXPECT_EQ(hero->statusHero, StatusHero::jump);
    EXPECT_FALSE(hero->doneJumpHero);
    EXPECT_EQ(hero->maxHeightJump, ground + hero->jumpNormalHeight);
    EXPECT_FALSE(Body()->useGravity());
    float top = ground;
    RunUntil(
        [&] {
            top = std::max(top, Position().y);
            return hero->checkFalling;
        },
        3);
    EXPECT_NEAR(top, ground + hero->jumpNormalHeight, 1e-4f);
    EXPECT_TRUE(Body()->useGravity());
    EXPECT_GE(RunUntil([&] { return !hero->checkFalling; }, 3), 0);
    EXPECT_TRUE(hero->doneJumpHero);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
    EXPECT_NEAR(Position().y, ground, 0.05f);
}

TEST_F(JumpRollTest, TheRiseSlowsDownPerFrameAndFlightsClimbToTheirHeight) {
    MC::useJumper = true;  // a trampoline launch: high enough to see the whole slow-down
    hero->JumpHero();
    EXPECT_TRUE(Body()->isKinematic());
    EXPECT_EQ(hero->maxHeightJump, hero->jumpJumperHeight);
    for (int i = 0; i < 30; ++i) world.Tick(kFrame);
    EXPECT_NEAR(hero->timeBeginJump, 1.3f, 1e-4f);
    auto* cam = HeroControllerScript::Camera();
    EXPECT_EQ(cam, nullptr);  // no camera in this street: the flight steers none
    for (int i = 0; i < 40; ++i) world.Tick(kFrame);
    EXPECT_EQ(hero->timeBeginJump, 1.5f);  // capped after 50 frames
    EXPECT_GE(RunUntil([&] { return Position().y >= hero->jumpJumperHeight; }, 5), 0);
}

TEST_F(JumpRollTest, HangTimesAtTheTop) {
    struct Case {
        bool sneakers;
        double hang;
        float height;
    };
    for (const Case& c : {Case{false, 0.2, 4}, Case{true, 0.5, 6}}) {
        MC::usePower = c.sneakers;
        const float ground = Position().y;
        hero->mesAniRunNow = TypeAniRun::runNormal;
        hero->MoveUp(true);
        EXPECT_NEAR(hero->maxHeightJump - ground, c.height, 1e-4f);
        EXPECT_NEAR(HangTime(*this), c.hang, 2 * kFrame) << c.sneakers;
        RunUntil([&] { return hero->doneJumpHero && !hero->checkFalling; }, 3);
        Run(0.3);
    }
}

TEST_F(JumpRollTest, ASneakerJumpUnderALowRoofIsANormalJump) {
    MC::usePower = true;
    AddBlock("Roof", {0, 9.5f, 0}, {20, 1, 20}, "KVR-Terrain");  // underside at 9, below 0 + 6 + 3.6
    hero->MoveUp(true);
    EXPECT_NEAR(hero->maxHeightJump - Position().y, hero->jumpNormalHeight, 0.05f);
    EXPECT_EQ(hero->speedJump, hero->numSpeedAct * hero->speedJumpNormal);
}

TEST_F(JumpRollTest, AJumpClipBlocksASecondJumpUntilTheLanding) {
    hero->MoveUp(true);
    Run(0.1);
    hero->MoveUp(true);
    EXPECT_EQ(hero->addMoreMove, 3);  // buffered, replayed on landing
    RunUntil([&] { return hero->checkFalling; }, 3);
    RunUntil([&] { return !hero->checkFalling; }, 3);
    Run(kFrame);
    EXPECT_EQ(hero->statusHero, StatusHero::jump);  // the buffered jump took off
}

TEST_F(JumpRollTest, ARollHalvesTheBodyForItsClipThenRestoresIt) {
    fl::GameObject* body = hero->myCollider.Get();
    const fl::Vec3 scale = body->transform().localScale(), place = body->transform().localPosition();
    hero->MoveDown(true);
    EXPECT_TRUE(hero->isDown);
    EXPECT_EQ(body->transform().localScale().y, scale.y * 0.5f);
    EXPECT_EQ(body->transform().localPosition().y, place.y * 0.5f);
    const double rolled = RunUntil([&] { return !hero->isDown; }, 3);
    EXPECT_NEAR(rolled, hero->aniDownNormal[0]->length, 3 * kFrame);  // as long as its clip plays
    EXPECT_EQ(body->transform().localScale().y, scale.y);
    EXPECT_EQ(body->transform().localPosition().y, place.y);
}

TEST_F(JumpRollTest, ARollInTheAirCancelsTheRiseAndSlamsDown) {
    hero->MoveUp(true);
    Run(0.1);
    hero->MoveDown(true);
    EXPECT_FALSE(hero->mesStartJump);
    EXPECT_TRUE(hero->doneJumpHero);
    EXPECT_NEAR(Body()->velocity().y, -20 * MC::speedGame * hero->numSpeedAct, 1e-3f);
    EXPECT_TRUE(Body()->useGravity());
}

TEST_F(JumpRollTest, ALaneChangeEndsARollEarly) {
    hero->MoveDown(true);
    Run(0.1);
    hero->MoveLeft(true);
    EXPECT_FALSE(hero->isDown);
}

TEST_F(JumpRollTest, RunningOffALedgeFallsAndLands) {
    fl::GameObject* ledge = AddBlock("Ledge", {0, 7.5f, 0}, {10, 1, 10}, "KVR-Terrain");
    runner->transform().SetPosition({0, 8.2f, 0});
    Run(0.5);
    ASSERT_NEAR(Position().y, 8, 0.05f);
    ledge->transform().SetPosition({0, 7.5f, -30});  // the track carries the ledge away
    EXPECT_GE(RunUntil([&] { return hero->checkFalling; }, 1), 0);
    EXPECT_EQ(hero->statusHero, StatusHero::fall);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::fallNormal);
    EXPECT_GE(RunUntil([&] { return !hero->checkFalling; }, 3), 0);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
    EXPECT_NEAR(Position().y, 0, 0.05f);
}

// Rolling in the air off a roof at the top speed and beyond slams the runner down faster than one
// physics step of the street's thickness: it lands on the street instead of falling through it.
TEST_F(JumpRollTest, ARollInTheAirFromARoofAtTopSpeedLandsOnTheStreet) {
    const float speeds[] = {1.0f, 1.5f, 2.0f};
    for (const float speed : speeds) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        MC::speedGame = speed;
        fl::GameObject* roof = AddBlock("Roof", {0, 7.5f, 0}, {10, 1, 10}, "KVR-Terrain");
        runner->transform().SetPosition({0, 8.2f, 0});
        Run(0.5);
        ASSERT_NEAR(Position().y, 8, 0.05f);
        roof->transform().SetPosition({0, 7.5f, -30});  // the roof's end has passed
        ASSERT_GE(RunUntil([&] { return hero->checkFalling; }, 1), 0);
        Run(0.1);
        hero->MoveDown(true);
        ASSERT_LT(Body()->velocity().y, -0.3f / fl::Time::fixedDeltaTime()) << "faster than a step can catch";
        float lowest = Position().y;
        RunUntil(
            [&] {
                lowest = std::min(lowest, Position().y);
                return false;
            },
            1.0);
        EXPECT_GT(lowest, -0.3f) << "the feet stay on the street";
        EXPECT_NEAR(Position().y, 0, 0.05f);
        world.Destroy(roof);
        hero->ResetDown(false, false);
        Run(0.3);
    }
}

TEST_F(JumpRollTest, GroundNearReportsTheMiddleLaneGround) {
    EXPECT_NEAR(hero->GetGroundNear(), 0, 1e-3f);
    fl::GameObject* lowBarrier = AddBarrier("Low", {0, 0.5f, 0}, {2, 1, 2}, TypeBarrier::normal);
    (void)lowBarrier;
    runner->transform().SetPosition({0, 3, 0});
    world.Tick(kFrame);
    EXPECT_NEAR(hero->GetGroundNear(), 0, 1e-3f);  // looks through obstacles to the ground
    AddBarrier("Ramp", {0, 2.0f, 0}, {2, 0.2f, 2}, TypeBarrier::neverFall)
        ->GetComponent<BarrierInformationHolder>()
        ->neverDestroy = true;
    EXPECT_NEAR(hero->GetGroundNear(), 2.1f, 1e-3f);
}

// The track's snapshot (the menu stands the runner where the run ended) takes the ground the runner's
// own probe finds: the track asks the runner through its hook, answered when the layers are joined.
TEST_F(JumpRollTest, TheTrackSnapshotTakesTheGroundUnderTheRunner) {
    auto* track = world.CreateGameObject("Track")->AddComponent<TerrainController>();
    track->listIndexScenesNormal = {0};
    runner->transform().SetPosition({0, 3, 0});
    world.Tick(kFrame);
    EXPECT_NEAR(track->GetPointRunTerrain()[3], 0, 1e-3f);
    AddBarrier("Ramp", {0, 2.0f, 0}, {2, 0.2f, 2}, TypeBarrier::neverFall)
        ->GetComponent<BarrierInformationHolder>()
        ->neverDestroy = true;
    EXPECT_NEAR(track->GetPointRunTerrain()[3], 2.1f, 1e-3f);
}

TEST_F(JumpRollTest, TheCeilingWatchLocksTheHeadStartUnderARoof) {
    MC::allowUseHoverbike = false;
    Run(0.6);
    EXPECT_TRUE(MC::allowUseHoverbike);
    AddBlock("Tunnel", {0, 8, 0}, {20, 1, 20}, "KVR-Terrain");
    Run(0.6);
    EXPECT_FALSE(MC::allowUseHoverbike);
}

}  // namespace
}  // namespace game::test
