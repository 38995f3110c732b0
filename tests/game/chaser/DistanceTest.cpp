// How far behind he runs: approaches to the near and far places with their sirens, hiding only
// once out of sight, an approach turned round midway, the catch that snaps him behind the runner,
// and the bonus road that keeps him hidden.
#include "tests/game/chaser/ChaserFixture.h"

namespace game::test {
namespace {

using DistanceTest = ChaserFixture;

// Here 1 is the near place and 2 the far one, so the two rows cover running back and running up.
TEST_F(DistanceTest, ADistanceChangeRunsHimToTheNewPlaceWithItsSiren) {
    struct Case {
        int from, to;
        const char* siren;
    };
    for (const Case& c : {Case{1, 2, "siren_far"}, Case{2, 1, "siren_near"}}) {
        MC::distanceEnemy = c.from;
        StartPlay();
        // The last seen distance is set equal to the wanted one, so nothing is pending after the
        // restart and the change made below starts the only approach measured.
        enemy->oldDistanceEnemy = c.from;
        const float fromZ = c.from == 2 ? enemy->pointZFar : enemy->pointZNear;
        const float toZ = c.to == 2 ? enemy->pointZFar : enemy->pointZNear;
        ASSERT_EQ(Chaser().z, fromZ);
        EXPECT_EQ(MeshHidden(), c.from == 2);
        voice->Stop();

        MC::distanceEnemy = c.to;
        Step();
        ASSERT_TRUE(voice->IsPlaying());
        EXPECT_EQ(voice->playingClip()->name, c.siren);
        const float speed = MC::speedGame * static_cast<float>(enemy->speedMoveNearFar);
        // The sign follows the direction: the far place has the smaller z, so running back
        // subtracts one step's travel and running up adds it.
        EXPECT_NEAR(Chaser().z, fromZ + (toZ > fromZ ? 1 : -1) * speed * fl::Time::fixedDeltaTime(), 1e-4f);
        EXPECT_TRUE(MeshShown()) << "shown before he runs up, and while he runs back";

        int frames = 1;
        // The limit of 500 frames ends the loop if he never lands. The step taken above is already
        // counted as frame 1.
        while (enemy->mesMoveNearFar && frames < 500) {
            EXPECT_TRUE(MeshShown()) << "frame " << frames;
            Step();
            ++frames;
        }
        EXPECT_EQ(Chaser().z, toZ) << "lands exactly";
        EXPECT_EQ(MeshHidden(), c.to == 2) << "hidden only out of sight";
        const float seconds = static_cast<float>(frames) * fl::Time::fixedDeltaTime();
        // Landing happens on a whole step, so one step of slack is allowed: a gap worth 10.4 steps
        // takes 11 frames, 0.6 of a step over.
        EXPECT_NEAR(seconds, (enemy->pointZNear - enemy->pointZFar) / speed, fl::Time::fixedDeltaTime());
        Steps(10);
        EXPECT_EQ(Chaser().z, toZ);
    }
}

TEST_F(DistanceTest, ASecondChangeMidwayTurnsHimRoundWhereHeIs) {
    MC::distanceEnemy = 2;
    // Twenty steps must leave him between the two places. The asserts below stop the test if he
    // has already arrived, since turning round would then prove nothing.
    Steps(20);
    ASSERT_TRUE(enemy->mesMoveNearFar);
    const float midway = Chaser().z;
    ASSERT_LT(midway, enemy->pointZNear);
    ASSERT_GT(midway, enemy->pointZFar);
    MC::distanceEnemy = 1;
    Step();
    const float speed = MC::speedGame * static_cast<float>(enemy->speedMoveNearFar);
    EXPECT_NEAR(Chaser().z, midway + speed * fl::Time::fixedDeltaTime(), 1e-4f) << "no jump to either end";
    while (enemy->mesMoveNearFar) Step();
    EXPECT_EQ(Chaser().z, enemy->pointZNear);
    EXPECT_TRUE(MeshShown());
}

TEST_F(DistanceTest, TheCatchSnapsHimNearAtOnceWithoutAnApproach) {
    // Caught from far out of sight, or while he is still running back (both stumbles in one frame).
    for (const int farSteps : {200, 5}) {
        StartPlay();
        MC::distanceEnemy = 2;
        Steps(farSteps);
        // Expects true for 5 steps and false for 200: the short pass catches him during the
        // approach, the long one after it has ended.
        ASSERT_EQ(enemy->mesMoveNearFar, farSteps < 50);
        // Moving him to x 3 makes it visible that the snap takes y from the runner and z from the
        // near place but leaves x alone.
        chaser->transform().SetPosition({3, Chaser().y, Chaser().z});
        voice->Stop();
        MC::distanceEnemy = 0;
        chaser->SendMessage("SetNearFarPoint", false);
        EXPECT_EQ(Chaser(), fl::Vec3(3, runner->transform().position().y, enemy->pointZNear)) << "his own x";
        EXPECT_TRUE(MeshShown());
        // In the 5-step pass an approach to the far place was under way. If the catch left it
        // running, these steps would carry him off again.
        Steps(100);
        EXPECT_FALSE(enemy->mesMoveNearFar);
        EXPECT_EQ(enemy->oldDistanceEnemy, 2) << "0 is no distance change";
        EXPECT_EQ(Chaser().z, enemy->pointZNear) << farSteps;
        EXPECT_TRUE(MeshShown()) << farSteps;
        EXPECT_FALSE(voice->IsPlaying());
        // Both numbers go back to 1, so the next pass starts near and its 2 counts as a change
        // again.
        MC::distanceEnemy = enemy->oldDistanceEnemy = 1;
    }
}

TEST_F(DistanceTest, TheBonusRoadKeepsHimHidden) {
    chaser->SendMessage("HideMesh");
    EXPECT_TRUE(MeshHidden());
    MC::useBonus = true;
    chaser->SendMessage("ShowMesh");
    EXPECT_TRUE(MeshHidden());
    // He began at 1, so he is sent to 2 for three steps first; only then is the return to 1 a
    // change that makes him run up.
    MC::distanceEnemy = 2;
    Steps(3);
    MC::distanceEnemy = 1;  // running up on the bonus road: still out of sight
    Steps(200);
    EXPECT_TRUE(MeshHidden());
    MC::useBonus = false;
    chaser->SendMessage("ShowMesh");
    EXPECT_TRUE(MeshShown());
}

TEST_F(DistanceTest, AContinueRestartsHimFarAndHidden) {
    MC::statusGame = StatusGame::over;
    Steps(5);
    MC::distanceEnemy = 2;  // what a continue sets
    StartPlay();
    EXPECT_EQ(Chaser(), fl::Vec3(enemy->pointX, runner->transform().position().y, enemy->pointZFar));
    EXPECT_TRUE(MeshHidden());
    EXPECT_FALSE(enemy->overGame);
    EXPECT_TRUE(enemy->stepHero.empty());
    // The distance is still 2 after the restart, and these steps show that it is not taken for a
    // new approach.
    Steps(30);
    EXPECT_EQ(Chaser().z, enemy->pointZFar);
    EXPECT_TRUE(MeshHidden());
}

}  // namespace
}  // namespace game::test
