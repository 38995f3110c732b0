// Contacts with obstacles: a side hit stumbles the runner back into its old lane and brings the
// chaser closer, a head-on hit crashes, a slowing obstacle halts the track, a ramp is climbed, and
// the crash ends the run when the scene has no continue offer.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "tests/game/runner/RunnerFixture.h"

namespace game::test {
namespace {

using ContactsTest = RunnerFixture;

// Places a barrier beside or ahead of the runner, provokes the contact by a lane change or by
// letting the barrier come on, and steps the world until the expected state shows or a time limit
// passes. Results are read from the runner and from the static registry, which both sides share.
// The chaser's distance ties the stumble tests together: a counted stumble takes it from 2 to 1,
// or from 1 to 0, and at 0 the run is over.
TEST_F(ContactsTest, ASideHitStumblesBackIntoTheOldLane) {
    MC::distanceEnemy = 2;
    // Centre and full size: the train spans x 3.75 to 6.25 and z -10 to 10, so it fills the right
    // lane beside a runner at x 0 and is struck from the side.
    AddBarrier("Train", {5, 1.5f, 0}, {2.5f, 3, 20}, TypeBarrier::normal);
    hero->MoveRight(true);
    EXPECT_GE(RunUntil([&] { return !hero->doneBackHero; }, 1), 0);
    EXPECT_EQ(hero->typeCollider, TypeCollider::right);
    EXPECT_EQ(MC::distanceEnemy, 1);
    EXPECT_EQ(MC::speedAddMoreUse, 0.0f);  // the track halts until the runner is back
    EXPECT_TRUE(hero->stopMoveLeftRight);
    EXPECT_GE(RunUntil([&] { return hero->doneBackHero; }, 2), 0);
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_EQ(hero->numberLaneOld, 0);
    EXPECT_EQ(MC::speedAddMoreUse, 1.0f);
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    // The tenth of a second is a margin past the time after which the chaser falls back.
    Run(MC::timeFarEnemy + 0.1);
    EXPECT_EQ(MC::distanceEnemy, 2);  // the chaser drops back again
}

TEST_F(ContactsTest, ASecondStumbleWhileTheChaserIsNearIsACatch) {
    MC::distanceEnemy = 1;  // as at the start of a run
    AddBarrier("Train", {5, 1.5f, 0}, {2.5f, 3, 20}, TypeBarrier::normal);
    hero->MoveRight(true);
    RunUntil([&] { return MC::statusGame == StatusGame::over; }, 1);
    EXPECT_EQ(MC::distanceEnemy, 0);
    EXPECT_EQ(hero->statusHero, StatusHero::fallC);
}

TEST_F(ContactsTest, DuringTheTutorialStumblesDoNotCount) {
    MC::gameGuide = "YES";
    MC::distanceEnemy = 1;
    AddBarrier("Train", {5, 1.5f, 0}, {2.5f, 3, 20}, TypeBarrier::normal);
    // The bump itself still happens in the tutorial and the runner is still pushed back to x 0;
    // what stays untouched is the chaser's distance of 1, which would otherwise drop to 0 and end
    // the run.
    hero->MoveRight(true);
    RunUntil([&] { return !hero->doneBackHero; }, 1);
    EXPECT_EQ(MC::distanceEnemy, 1);
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    RunUntil([&] { return hero->doneBackHero; }, 2);
    EXPECT_EQ(Position().x, 0.0f);
}

TEST_F(ContactsTest, AStumbleThatCountsIsHeard) {
    fl::AppConfig headless;
    headless.headless = true;
    fl::InstallAudio(world, headless);
    fl::AudioSource* voice = world.CreateGameObject("Voice")->AddComponent<fl::AudioSource>();
    // A pool of one voice, so whatever is played has to show up on the voice being checked.
    MC::audioSource = {voice};
    MC::audioCollider = fl::Assets::Load<fl::AudioClip>("sounds/stumble.ogg");
    ASSERT_TRUE(MC::audioCollider);
    struct Case {
        const char* name;
        const char* guide;
        int distanceEnemy;
        bool heard;
        StatusGame after;
    };
    // The catch has to stay last: the loop resets the tutorial flag and the distance but not the
    // game status, which that row leaves at over.
    const Case cases[] = {
        {"a stumble with the chaser far behind", "NO", 2, true, StatusGame::play},
        {"a stumble during the tutorial", "YES", 2, false, StatusGame::play},
        {"a stumble that gets the runner caught", "NO", 1, true, StatusGame::over},
    };
    for (const Case& c : cases) {
        // Silences the previous row; otherwise its stumble could still be playing and make the
        // tutorial row look heard.
        voice->Stop();
        MC::gameGuide = c.guide;
        MC::distanceEnemy = c.distanceEnemy;
        fl::GameObject* train = AddBarrier("Train", {5, 1.5f, 0}, {2.5f, 3, 20}, TypeBarrier::normal);
        hero->MoveRight(true);
        // Stops at the first frame of the stumble, so the sound is checked while the clip is still
        // running.
        ASSERT_GE(RunUntil([&] { return !hero->doneBackHero; }, 1), 0) << c.name;
        EXPECT_EQ(voice->IsPlaying() && voice->clip == MC::audioCollider, c.heard) << c.name;
        EXPECT_EQ(MC::statusGame, c.after) << c.name;
        RunUntil([&] { return hero->doneBackHero; }, 2);
        // Each row adds its own train, so the old one is removed and a few frames pass before the
        // next is placed.
        world.Destroy(train);
        Run(0.1);
    }
    // The registry is static and outlives this test's world, so it must not keep a pointer to the
    // voice.
    MC::audioSource.clear();
    MC::audioCollider.reset();
}

TEST_F(ContactsTest, AHeadOnHitCrashesAndTheRunEndsWithoutAContinueOffer) {
    fl::GameObject* block =
        AddBarrier("Block", {0, 1.5f, 12}, {2.5f, 3, 1}, TypeBarrier::normal, TypeFalling::front);
    block->AddComponent<Oncoming>();
    EXPECT_GE(RunUntil([&] { return MC::statusGame == StatusGame::over; }, 2), 0);
    EXPECT_EQ(hero->typeCollider, TypeCollider::front);
    EXPECT_EQ(hero->statusHero, StatusHero::fallA);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieFront);
    // Halts the block after the crash so it does not keep driving into the runner during the wait
    // below.
    block->GetComponent<Oncoming>()->speed = 0;
    EXPECT_EQ(MC::bonusFirst, 0);
    Run(1.1);                      // the continue offer is due after a second; this scene has none
    EXPECT_EQ(MC::bonusFirst, 1);  // the first run ever pays its bonus
    EXPECT_EQ(MC::totalCoin, 5000);
}

TEST_F(ContactsTest, RunningIntoARampInTheOwnLaneClimbsIt) {
    // The ramp is 0.8 high and stands on the ground, from y 0 to 0.8; the same approach with a
    // normal barrier ends the run in the crash test above.
    fl::GameObject* ramp = AddBarrier("Ramp", {0, 0.4f, 10}, {2.5f, 0.8f, 4}, TypeBarrier::neverFall);
    ramp->AddComponent<Oncoming>();
    Run(1.0);
    EXPECT_EQ(MC::statusGame, StatusGame::play);
}

TEST_F(ContactsTest, ASlowingObstacleHaltsTheTrackUntilTheNextLaneChangeEnds) {
    MC::distanceEnemy = 2;
    fl::GameObject* puddle = AddBarrier("Slow", {0, 0.3f, 8}, {2.5f, 2, 1}, TypeBarrier::slowSpeed);
    puddle->AddComponent<Oncoming>();
    EXPECT_GE(RunUntil([&] { return MC::speedAddMoreUse == 0.0f; }, 2), 0);
    EXPECT_EQ(hero->typeCollider, TypeCollider::slower);
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    // Taken out of the way so the runner cannot touch it again; the track should start moving
    // because the lane change ends, not because the obstacle is gone.
    puddle->SetActive(false);
    hero->MoveLeft(true);
    RunUntil([&] { return hero->doneMoveLeftRight; }, 2);
    EXPECT_EQ(MC::speedAddMoreUse, 1.0f);
}

}  // namespace
}  // namespace game::test
