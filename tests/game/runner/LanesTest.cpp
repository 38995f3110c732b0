// Lane changes: their speed and end position, the outer-lane rules, the buffered swipe and the
// play area.
#include "tests/game/runner/RunnerFixture.h"

namespace game::test {
namespace {

using LanesTest = RunnerFixture;

// Lanes are 5 units apart, so one step right from the middle has to end at x = 5 and one step back
// at x = 0. Positions are compared exactly: a move that merely came close would leave an error
// that could add up over many changes.
TEST_F(LanesTest, ALaneChangeEndsExactlyOnTheLaneAndIsQuick) {
    hero->MoveRight(true);
    EXPECT_TRUE(hero->mesStartMove);
    EXPECT_FALSE(hero->doneMoveLeftRight);
    const double took = RunUntil([&] { return hero->doneMoveLeftRight; }, 2);
    // A negative time would slip through the upper limit below, so it is ruled out first.
    ASSERT_GE(took, 0);
    EXPECT_LT(took, 0.3);  // the character's tuning, in simulated seconds
    EXPECT_EQ(Position().x, 5.0f);
    EXPECT_EQ(Position().z, 0.0f);
    EXPECT_EQ(hero->numberLaneOld, 1);
    EXPECT_EQ(hero->oldPointBefore.x, 5.0f);
    hero->MoveLeft(true);
    RunUntil([&] { return hero->doneMoveLeftRight; }, 2);
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_EQ(hero->numberLaneOld, 0);
}

TEST_F(LanesTest, SwipesOutsidePlayAreIgnored) {
    // From the middle lane a left move, a jump and a roll are all possible during play, so only
    // the game state can be what refuses them here.
    for (StatusGame s : {StatusGame::menu, StatusGame::start, StatusGame::over}) {
        MC::statusGame = s;
        hero->MoveLeft(true);
        hero->MoveUp(true);
        hero->MoveDown(true);
        EXPECT_TRUE(hero->doneMoveLeftRight);
        EXPECT_TRUE(hero->doneJumpHero);
        EXPECT_FALSE(hero->isDown);
        // Nothing may be buffered either, or the swipe could still run later.
        EXPECT_EQ(hero->addMoreMove, 0);
    }
}

TEST_F(LanesTest, FromTheOuterLaneTheRunnerAimsAtTheRoadsideWithoutLeavingThePlayArea) {
    hero->MoveLeft(true);
    RunUntil([&] { return hero->doneMoveLeftRight; }, 2);
    hero->MoveLeft(true);  // no side wall here: the runner goes on to x = -10
    RunUntil([&] { return hero->doneMoveLeftRight; }, 2);
    EXPECT_EQ(Position().x, -10.0f);
    EXPECT_EQ(hero->numberLaneOld, -2);
    // Gives the bounds check several frames at the resting position. The edge itself counts as
    // inside, while x = -10.5 ends the run in the last test.
    Run(0.2);
    EXPECT_EQ(MC::statusGame, StatusGame::play);  // exactly -10 is still inside
}

TEST_F(LanesTest, OuterLaneBumpsAreRefusedDuringTheTutorialAndFlights) {
    // Starts from lane 1, which makes each further right swipe an outward one.
    hero->MoveRight(true);
    RunUntil([&] { return hero->doneMoveLeftRight; }, 2);
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const Case cases[] = {{"tutorial", [] { MC::gameGuide = "YES"; }},
                          {"jetpack", [] { MC::useRocket = true; }},
                          {"trampoline", [] { MC::useJumper = true; }},
                          {"hoverbike", [] { MC::useCable = true; }},
                          {"bonus road", [] { MC::useBonus = true; }}};
    for (const Case& c : cases) {
        c.set();
        hero->MoveRight(true);
        EXPECT_TRUE(hero->doneMoveLeftRight) << c.what;
        EXPECT_EQ(hero->addMoreMove, 0) << c.what;  // dropped, not buffered
        // Both kinds of state are put back so that the next case is refused by its own flag alone.
        MC::gameGuide = "NO";
        MC::useRocket = MC::useJumper = MC::useCable = MC::useBonus = false;
    }
}

TEST_F(LanesTest, ASwipeDuringALaneChangeRunsWhenItEnds) {
    hero->MoveRight(true);
    // Two frames leave the change well short of its end, so the next swipe meets a move in
    // progress.
    Run(2 * kFrame);
    hero->MoveLeft(true);
    EXPECT_EQ(hero->addMoreMove, 1);
    // Waits for the lane number, not for the done flag: the buffered move starts as the first one
    // ends, and the runner is then already on the way from x = 5 back to 0.
    RunUntil([&] { return hero->numberLaneOld == 1; }, 2);
    EXPECT_TRUE(hero->mesStartMove);  // the buffered move started at once
    EXPECT_EQ(hero->addMoreMove, 0);
    RunUntil([&] { return hero->doneMoveLeftRight; }, 2);
    EXPECT_EQ(Position().x, 0.0f);
}

TEST_F(LanesTest, ALaterRefusedSwipeReplacesTheBufferedOneAndUnflaggedSwipesAreDropped) {
    hero->MoveRight(true);
    hero->MoveRight(true);  // kept...
    hero->MoveLeft(true);   // ...then replaced
    // 1 is the value a buffered left move leaves, so the earlier right move is gone. Had it been
    // kept, the runner would not finish at x = 0.
    EXPECT_EQ(hero->addMoreMove, 1);
    hero->MoveRight(false);  // a second swipe of the same press: dropped
    EXPECT_EQ(hero->addMoreMove, 1);
    RunUntil([&] { return hero->numberLaneOld == 1; }, 2);
    RunUntil([&] { return hero->doneMoveLeftRight; }, 2);
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_EQ(hero->addMoreMove, 0);
}

TEST_F(LanesTest, AJumpOrARollMayStartDuringALaneChange) {
    hero->MoveRight(true);
    hero->MoveUp(true);
    EXPECT_EQ(hero->statusHero, StatusHero::jump);
    // The jump starts beside the sideways move instead of waiting in its buffer.
    EXPECT_EQ(hero->addMoreMove, 0);
    RunUntil([&] { return hero->doneMoveLeftRight; }, 2);
    EXPECT_EQ(Position().x, 5.0f);
    EXPECT_GT(Position().y, 1.0f);  // still in the air
}

TEST_F(LanesTest, ABufferedOutwardMoveAtTheOuterLaneIsKeptNotPerformed) {
    hero->MoveLeft(true);
    hero->MoveLeft(true);
    // The first move ends in lane -1 with a left move still buffered. Unlike a fresh swipe there,
    // which goes on to x = -10, the buffered one stays unperformed and the runner is at rest.
    RunUntil([&] { return hero->doneMoveLeftRight; }, 2);
    EXPECT_EQ(hero->numberLaneOld, -1);
    EXPECT_EQ(hero->addMoreMove, 1);
    EXPECT_TRUE(hero->doneMoveLeftRight);
    hero->MoveUp(true);  // the next action clears it
    EXPECT_EQ(hero->addMoreMove, 0);
}

TEST_F(LanesTest, LeavingThePlayAreaEndsTheRun) {
    struct Case {
        fl::Vec3 at;
        bool ends;
    };
    // Just past either side edge, far below the road, and one position inside as the control.
    const Case cases[] = {
        {{10.5f, 1, 0}, true}, {{-10.5f, 1, 0}, true}, {{0, -51, 0}, true}, {{0, 1, 0}, false}};
    for (const Case& c : cases) {
        MC::statusGame = StatusGame::play;
        MC::coinPlayer = 7;
        // Read anew for each case because the total carries over: the three ending cases add 7
        // each, 21 in all.
        const int coins = MC::totalCoin;
        runner->transform().SetPosition(c.at);
        world.Tick(kFrame);
        EXPECT_EQ(MC::statusGame == StatusGame::over, c.ends) << c.at.x << "," << c.at.y;
        EXPECT_EQ(MC::totalCoin, c.ends ? coins + 7 : coins);  // the game over adds the run's coins
        // Brings the runner back over the road and lets it settle before the next case turns play
        // on again.
        runner->transform().SetPosition({0, 0.2f, 0});
        Run(0.3);
    }
}

}  // namespace
}  // namespace game::test
