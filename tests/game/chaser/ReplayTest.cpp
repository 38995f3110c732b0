// The replay: the chaser shows the runner's position and action nine fixed steps late, offset by
// where he stood at the restart, and records nothing while the game is paused or not in play.
#include <algorithm>
#include <vector>

#include "game/chaser/ReplayQueue.h"
#include "tests/game/chaser/ChaserFixture.h"

namespace game::test {
namespace {

using ReplayTest = ChaserFixture;

TEST_F(ReplayTest, TheRestartPlacesHimNearAtHisLaneAndKeepsTheOffset) {
    EXPECT_EQ(Chaser(), fl::Vec3(enemy->pointX, runner->transform().position().y, enemy->pointZNear));
    EXPECT_LT(enemy->pointZFar, enemy->pointZNear);
    EXPECT_LT(enemy->pointZNear, 0);
    // The offset is runner minus chaser, and the replay subtracts it from each recorded position.
    // Standing 1.6 to the runner's left gives 1.6 in x, so a runner recorded at x 5 is replayed at
    // 3.4.
    EXPECT_EQ(enemy->detalPoint, runner->transform().position() - Chaser());
    EXPECT_EQ(enemy->myHero.Get(), hero);
    EXPECT_TRUE(enemy->stepHero.empty());
    EXPECT_TRUE(MeshShown());
    EXPECT_EQ(ClipNow(), "run");
}

TEST_F(ReplayTest, TheFirstReplayIsOnTheTenthStepAndAJumpComesBackNineStepsLater) {
    const fl::Vec3 start = enemy->pointNewEnemy;
    std::vector<fl::Vec3> seen{{}};  // the runner as step k records him, from k = 1
    std::vector<StatusHero> acts{StatusHero::idle};
    // The runner is noted before the tick because the chaser's step records him as he stood then.
    // With the placeholder at index 0, the index equals the step number.
    auto step = [&] {
        seen.push_back(runner->transform().position());
        acts.push_back(hero->statusHero);
        Step();
    };
    for (int k = 1; k <= 9; ++k) step();
    EXPECT_EQ(enemy->stepHero.size(), 9u);
    EXPECT_EQ(enemy->pointNewEnemy, start) << "nothing replayed before the queue is full";
    step();
    // The tenth step adds an entry, replays the oldest and drops it, so nine remain and the target
    // comes from step 1.
    EXPECT_EQ(enemy->stepHero.size(), 9u);
    EXPECT_FLOAT_EQ(enemy->pointNewEnemy.x, seen[1].x - enemy->detalPoint.x);

    hero->MoveUp(true);
    // One placeholder and ten steps make the size 11, so step 11 is the first to record the jump
    // and step 20 the one that replays it.
    const int jumpedAt = static_cast<int>(seen.size());  // the first step that records the jump
    float runnerTop = 0, replayTop = 0, chaserTop = 0;
    // The 150 steps have to cover the whole jump, the landing and the nine steps of delay, as the
    // checks after the loop expect the replay to be running again.
    for (int k = jumpedAt; k < jumpedAt + 150; ++k) {
        step();
        const fl::Vec3 due = seen[static_cast<size_t>(k - 9)] - enemy->detalPoint;
        ASSERT_FLOAT_EQ(enemy->pointNewEnemy.x, due.x) << "step " << k;
        ASSERT_FLOAT_EQ(enemy->pointNewEnemy.y, due.y) << "step " << k;
        ASSERT_EQ(enemy->mesRunAniNow, acts[static_cast<size_t>(k - 9)]) << "step " << k;
        if (k == jumpedAt + 9) {
            EXPECT_EQ(ClipNow(), "jump");
        }
        runnerTop = std::max(runnerTop, seen.back().y);
        replayTop = std::max(replayTop, enemy->pointNewEnemy.y);
        chaserTop = std::max(chaserTop, Chaser().y);
    }
    EXPECT_EQ(enemy->mesRunAniNow, StatusHero::run) << "landed again";
    EXPECT_GT(runnerTop, 3.5f);
    EXPECT_FLOAT_EQ(replayTop, runnerTop - enemy->detalPoint.y);
    // The replay sets a target and his body moves towards it, so the two heights are compared with
    // a small tolerance instead of exactly.
    EXPECT_NEAR(chaserTop, replayTop, 0.05f) << "his body follows the replay closely";
    EXPECT_EQ(Chaser().z, enemy->pointZNear) << "the replay never moves him along the track";
}

TEST_F(ReplayTest, AtGameOverHeLinesUpWithTheRunnersLane) {
    hero->oldPointBefore.x = 5;
    MC::statusGame = StatusGame::over;
    // After ten steps the target is already at the lane's x. The body needs longer to get there,
    // hence the further thirty steps and the looser comparison.
    Steps(10);
    EXPECT_FLOAT_EQ(enemy->pointNewEnemy.x, 5);
    Steps(30);
    EXPECT_NEAR(Chaser().x, 5, 1e-3f);
}

TEST_F(ReplayTest, NothingIsRecordedOrMovedWhilePausedOrOutOfPlay) {
    struct Case {
        StatusGame status;
        float timeScale;
    };
    for (const Case& c : {Case{StatusGame::play, 0}, Case{StatusGame::menu, 1}, Case{StatusGame::start, 1},
                          Case{StatusGame::pause, 1}}) {
        StartPlay();
        MC::statusGame = c.status;
        fl::Time::SetTimeScale(c.timeScale);
        MC::distanceEnemy = 2;  // a pending approach must wait too
        const fl::Vec3 before = Chaser();
        Steps(20);
        // At time scale 0 the frames above run no fixed step, so in that row this direct call is
        // the only one that tests the pause check inside the method.
        enemy->FixedUpdate();  // even a step that does come is not recorded
        EXPECT_TRUE(enemy->stepHero.empty()) << static_cast<int>(c.status) << " x" << c.timeScale;
        EXPECT_EQ(Chaser(), before) << static_cast<int>(c.status) << " x" << c.timeScale;
        EXPECT_FALSE(enemy->mesMoveNearFar);
        // The time scale and both distances are restored so that the next row does not inherit a
        // stopped clock or a pending approach.
        fl::Time::SetTimeScale(1);
        MC::distanceEnemy = enemy->oldDistanceEnemy = 1;
    }
}

TEST_F(ReplayTest, SteadyPlayKeepsTheSameRing) {
    const size_t capacity = enemy->stepHero.capacity();
    EXPECT_EQ(capacity, static_cast<size_t>(enemy->timeDelayFollow));
    Steps(200);
    EXPECT_EQ(enemy->stepHero.capacity(), capacity);
    EXPECT_EQ(enemy->aniHero.capacity(), capacity);
    // Between steps one place is free: with a delay of 10 the queue rests at 9 and is full only
    // while a step is replaying.
    EXPECT_EQ(enemy->stepHero.size(), capacity - 1);
}

TEST(ReplayQueueTest, KeepsOrderAcrossTheWrapAndWhenPushedFull) {
    ReplayQueue<int> queue;
    queue.Reset(3);
    int next = 0, expect = 0;
    for (int round = 0; round < 10; ++round) {  // wraps the ring several times
        queue.Push(next++);
        // The first pop comes in the third round, when 0, 1 and 2 are held. Ten rounds push 0 to 9
        // and pop 0 to 7, leaving 8 and 9 in the queue.
        if (queue.size() == 3) {
            EXPECT_EQ(queue.Front(), expect++);
            queue.PopFront();
        }
    }
    for (int i = 0; i < 5; ++i) queue.Push(next++);  // past the ring: it grows, order kept
    // The two entries left over and the five new ones, 8 to 14 in order.
    EXPECT_EQ(queue.size(), 7u);
    while (!queue.empty()) {
        EXPECT_EQ(queue.Front(), expect++);
        queue.PopFront();
    }
    // Both counters end at 15, so no value was lost or repeated when the ring grew.
    EXPECT_EQ(expect, next);
    queue.PopFront();  // popping an empty queue changes nothing
    EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace game::test
