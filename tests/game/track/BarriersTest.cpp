// Obstacle rolls by game state, chance and power-up; movement, removal and the horn.
#include "TrackFixture.h"
#include "game/track/BarrierInformationHolder.h"

using namespace game;
using trackfixture::TrackTest;
using MC = ModulesController;

// Each row sets the status, guide and jetpack flag afresh before the roll, since these are shared
// globals that would otherwise carry over from the row before. Chances of 0 and 100 keep the
// outcome free of luck.
TEST_F(TrackTest, ObstacleRollFollowsStateDistanceAndChance) {
    struct Case {
        StatusGame status;
        std::string guide;
        float z, length;
        int percentShow;
        bool rocket;
        bool shown;
    };
    // The near edge is the centre minus half the length. In the menu, 31 - 2 / 2 = 30 stays hidden
    // and 31.02 - 1 = 30.01 shows, so the limit itself is excluded. In play the first row shows at
    // a near edge of 9, so that limit does not apply there. With the jetpack, length 3 hides and
    // 3.5 shows.
    const Case cases[] = {
        {StatusGame::play, "NO", 10, 2, 100, false, true},
        {StatusGame::play, "NO", 10, 2, 0, false, false},
        {StatusGame::play, "YES", 80, 2, 100, false, false},   // no obstacles in the tutorial
        {StatusGame::menu, "NO", 31, 2, 100, false, false},    // near edge exactly 30
        {StatusGame::menu, "NO", 31.02f, 2, 100, false, true}, // near edge 30.01
        {StatusGame::start, "NO", 20, 2, 100, false, false},
        {StatusGame::over, "NO", 80, 2, 100, false, false},
        {StatusGame::play, "NO", 50, 3, 100, true, false},     // short obstacles give way to the jetpack
        {StatusGame::play, "NO", 50, 3.5f, 100, true, true},
    };
    for (const auto& c : cases) {
        MC::statusGame = c.status;
        MC::gameGuide = c.guide;
        MC::useRocket = c.rocket;
        fl::GameObject* g = Obstacle(nullptr, c.z, c.length, c.percentShow);
        auto* b = g->GetComponent<BarrierControllerScript>();
        b->CallStart();
        EXPECT_EQ(g->activeSelf(), c.shown) << "status " << int(c.status) << " z " << c.z << " length " << c.length;
        EXPECT_EQ(b->startNow, c.shown);
    }
}

// The alternative starts inactive and the test never calls its CallStart, so its being active and
// live can only come from the failed roll of the first obstacle.
TEST_F(TrackTest, AHiddenObstacleRollsItsAlternative) {
    fl::GameObject* g = Obstacle(nullptr, 50, 2, 0);
    fl::GameObject* other = Obstacle(nullptr, 50, 2, 100);
    other->SetActive(false);
    g->GetComponent<BarrierControllerScript>()->objectOther = other;
    g->GetComponent<BarrierControllerScript>()->CallStart();
    EXPECT_FALSE(g->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    EXPECT_TRUE(other->GetComponent<BarrierControllerScript>()->startNow);
}

// The shift per step is speedMove times speedGame: -0.5 * 1.2 = -0.6, taking the near obstacle
// from 90 to 89.4. The one at 150 is live too but still out of range, so it must not move.
TEST_F(TrackTest, MovingObstacleComesTowardTheRunnerOnceWithinRange) {
    MC::speedGame = 1.2f;
    fl::GameObject* near = Obstacle(nullptr, 90, 4);
    fl::GameObject* far = Obstacle(nullptr, 150, 4);
    for (auto* g : {near, far}) {
        auto* b = g->GetComponent<BarrierControllerScript>();
        b->speedMove = -0.5f;
        b->CallStart();
    }
    Steps(1);
    world.Tick(0.0);  // no further step: time only moves when frames do
    EXPECT_NEAR(near->transform().position().z, 90 - 0.6f, 1e-4);
    EXPECT_NEAR(far->transform().position().z, 150, 1e-4);
}

// Removal happens during a step, not at the roll, and the limit counts as gone: the obstacle stays
// at a near edge of -11.99 and goes at -12, which is -(2 + 10).
TEST_F(TrackTest, ObstacleFarBehindIsRemoved) {
    fl::GameObject* g = Obstacle(nullptr, -10, 2);
    g->GetComponent<BarrierControllerScript>()->CallStart();
    Steps(1);
    EXPECT_TRUE(g->activeSelf()) << "near edge -11 is within length 2 + 10 behind";
    g->transform().SetLocalPosition({0, 0, -10.99f});  // near edge -11.99
    Steps(1);
    EXPECT_TRUE(g->activeSelf());
    g->transform().SetLocalPosition({0, 0, -11.0f});  // near edge -12: gone
    Steps(1);
    EXPECT_FALSE(g->activeSelf());
}

TEST_F(TrackTest, HornIsDecidedOnceAndOnlyForARunnerInTheLane) {
    fl::GameObject* hero = world.CreateGameObject("hero");
    MC::mainCharacter = hero;
    struct Case {
        float heroX;
        bool lightsOn;
    };
    // The lane's half width is exclusive: 4.9 lights up, 5 does not.
    for (const Case c : {Case{0, true}, Case{4.9f, true}, Case{5, false}}) {
        hero->transform().SetPosition({c.heroX, 0, 0});
        fl::GameObject* g = Obstacle(nullptr, 69, 10);
        fl::GameObject* lights = world.CreateGameObject("lights", g);
        auto* b = g->GetComponent<BarrierControllerScript>();
        b->listLights = lights;
        b->CallStart();
        EXPECT_FALSE(lights->activeSelf()) << "lights go off at the roll";
        Steps(1);
        // The decision is recorded even when the runner is out of the lane and the lights stay
        // dark.
        EXPECT_TRUE(b->statusPlay);
        EXPECT_EQ(lights->activeSelf(), c.lightsOn) << "runner at x " << c.heroX;
        // Switching the lights off by hand exposes a repeated decision, which would light them
        // again within the next three steps.
        lights->SetActive(false);
        Steps(3);
        EXPECT_FALSE(lights->activeSelf()) << "decided once per roll";
    }
}

// parentBarrier is left unset here and read only after a step, by which time the holder has filled
// in its own object.
TEST_F(TrackTest, BarrierHolderStandsForItsOwnObjectWithoutAParent) {
    fl::GameObject* g = world.CreateGameObject("wall");
    auto* h = g->AddComponent<BarrierInformationHolder>();
    Steps(1);
    EXPECT_EQ(h->parentBarrier.Get(), g);
}
