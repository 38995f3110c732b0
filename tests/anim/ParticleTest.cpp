// Particles: bursts, rate, lifetime, gravity, colour and size over life, stop and the pool cap.
#include "AnimFixture.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ParticleSystem.h"

using namespace fl;
using namespace fl::test;

namespace {

constexpr double kFrame = 1.0 / 16;

struct ParticleTest : AnimFixture {
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        AnimFixture::SetUp();
        GameObject* go = world.CreateGameObject("Sparks");
        // Off while it is set up, so that playOnAwake is already false when the object wakes and
        // no test starts with particles in the air.
        go->SetActive(false);
        ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        // No steady emission, so a test gets just the bursts it asks for unless it sets a rate.
        ps->emissionRate = 0;
        // Equal bounds leave no spread, which makes the frame counts in the tests exact.
        ps->startLifetime = {0.5f, 0.5f};
        go->SetActive(true);
    }
};

}  // namespace

TEST_F(ParticleTest, BurstLivesItsLifetimeThenTheSystemStops) {
    // Shorter than the 0.5 s lifetime: emission is over after 4 frames, but the system counts as
    // playing until its last particle dies in frame 9.
    ps->duration = 0.25f;
    ps->bursts = {{0, 12}};
    ps->Play();
    world.Tick(kFrame);
    EXPECT_EQ(ps->particles().size(), 12u);
    EXPECT_EQ(world.GetSystem<AnimationSystem>()->liveParticleCount(), 12u);
    int frames = 1;
    while (ps->IsPlaying() && frames < 100) {
        world.Tick(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 9) << "born in the first frame, 0.5 s of life is 8 more frames";
    EXPECT_TRUE(ps->particles().empty());
}

TEST_F(ParticleTest, RateEmitsPerSecondUpToThePool) {
    ps->duration = 1;
    ps->emissionRate = 10;
    // Far longer than the test, so no particle dies and the count is the number emitted: 10 a
    // second for 1 s.
    ps->startLifetime = {5, 5};
    ps->Play();
    Run(16, kFrame);
    EXPECT_EQ(ps->particles().size(), 10u);
    ps->maxParticles = 4;
    ps->loop = true;
    // Removes the ten particles of the first run, which would otherwise still be alive and over
    // the new cap of 4.
    ps->Clear();
    ps->Play();
    Run(16, kFrame);
    EXPECT_EQ(ps->particles().size(), 4u);
    EXPECT_TRUE(ps->IsPlaying()) << "a looping system plays until stopped";
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive()) << "live particles finish their lives";
}

TEST_F(ParticleTest, GravityColourAndSizeOverLife) {
    ps->bursts = {{0, 1}};
    // No speed of its own, so gravity alone moves the particle and x must stay at 3.
    ps->startSpeed = {0, 0};
    ps->startSize = {2, 2};
    // The size shrinks from 2 to 0 over life, so it is 1 at half life.
    ps->endSizeFactor = 0;
    ps->gravity = 1;
    ps->startColor = Color(1, 0, 0, 1);
    ps->endColor = Color(0, 0, 1, 0);
    ps->startLifetime = {1, 1};
    ps->gameObject().transform().SetPosition({3, 10, 0});
    ps->Play();
    world.Tick(kFrame);  // born
    Run(8, kFrame);      // half its life
    ASSERT_EQ(ps->particles().size(), 1u);
    const Particle& p = ps->particles()[0];
    // The formula gives 1.23. Adding up 8 steps gives 1.07 or 1.38, depending on whether position
    // or velocity is updated first, so the bound of 1 holds for both.
    EXPECT_LT(p.position.y, 10 - 1.0f) << "falls about 9.81 / 2 * 0.5² units";
    EXPECT_FLOAT_EQ(p.position.x, 3);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-5);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5);
    EXPECT_NEAR(p.size, 1, 1e-5);
}

TEST_F(ParticleTest, SwitchingTheObjectOffClearsIt) {
    ps->bursts = {{0, 5}};
    ps->Play();
    world.Tick(kFrame);
    // One frame into a life of 0.5 s the five particles are not due to die, and no tick follows,
    // so the switch itself must clear them.
    ps->gameObject().SetActive(false);
    EXPECT_FALSE(ps->IsAlive());
}
