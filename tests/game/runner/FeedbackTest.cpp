// Every moment of a run is felt: a landing, the officer's catch and the score booster are heard,
// and a crash jolts the camera and nearly stops time for a moment, as strongly as the effect
// level asks (full at high, half at medium, not at all at low).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/time/Time.h"
#include "tests/game/runner/RunnerFixture.h"

namespace game::test {
namespace {

// Adds a small pool of voices to the runner's street so tests can ask which clips are sounding,
// and measures the camera jolt and the slowed time after a crash. SetUp builds the street first,
// then installs headless audio in its world and hands the voices to the static registry; TearDown
// takes them back before the street goes. A test silences the pool, triggers one moment and then
// looks for its clip on the voices.
struct FeedbackTest : RunnerFixture {
    std::vector<fl::AudioSource*> voices;
    void SetUp() override {
        RunnerFixture::SetUp();
        fl::AppConfig headless;
        headless.headless = true;
        fl::InstallAudio(world, headless);
        for (int i = 0; i < 4; ++i)
            voices.push_back(world.CreateGameObject("Voice")->AddComponent<fl::AudioSource>());
        MC::audioSource.assign(voices.begin(), voices.end());
    }
    void TearDown() override {
        MC::audioSource.clear();
        RunnerFixture::TearDown();
    }
    bool Heard(const fl::AssetRef<fl::AudioClip>& clip) const {
        for (const fl::AudioSource* v : voices)
            if (v->IsPlaying() && v->clip == clip) return true;
        return false;
    }
    void Hush() {
        for (fl::AudioSource* v : voices) v->Stop();
    }
};

TEST_F(FeedbackTest, TheRunnersMomentsAreHeard) {
    // Checked first because the later checks search for these clips; an unset one would make them
    // meaningless.
    ASSERT_TRUE(hero->audioLand && hero->audioCaught && hero->audioScoreBooster)
        << "the prefab names the clips";
    hero->MoveUp(true);
    ASSERT_GE(RunUntil([&] { return !hero->doneJumpHero; }, 1), 0);
    // Hushed in mid-air, so sounds from the take-off are gone and what is heard afterwards belongs
    // to the landing.
    Hush();
    ASSERT_GE(RunUntil([&] { return hero->doneJumpHero; }, 3), 0);
    EXPECT_TRUE(Heard(hero->audioLand)) << "a landing";

    Hush();
    hero->RunFunctionItem(TypeItems::scoreBooster, 0, true);
    EXPECT_TRUE(Heard(hero->audioScoreBooster)) << "the score booster taken at the start";

    Hush();
    // Calls the contact handler directly with the kind of fall, so no barrier is needed in the
    // street.
    hero->ColliderWithBarrier(static_cast<int>(TypeFalling::policeCatch));
    EXPECT_TRUE(Heard(hero->audioCaught)) << "the officer's catch";
}

TEST_F(FeedbackTest, ACrashJoltsTheCameraAsStronglyAsTheEffectLevelAsks) {
    auto* cam = world.CreateGameObject("Main Camera")->AddComponent<CameraControllerScript>();
    cam->transform().SetPosition({0, 5, -8});
    Run(0.2);
    cam->allowFollow = false;  // held still: only the jolt moves it
    struct Case {
        int level;
        bool stops;
        float shake;
    };
    // Level 0 expects the full jolt, 1 half of it and 2 neither shake nor slowed time.
    for (const Case c : {Case{0, true, 1.0f}, Case{1, true, 0.5f}, Case{2, false, 0.0f}}) {
        SCOPED_TRACE(c.level);
        MC::reducedEffect = c.level;
        // The previous row left the runner crashed, so status and runner are reset before the rest
        // position is taken.
        MC::statusGame = StatusGame::play;
        hero->ReStart();
        const fl::Vec3 still = cam->transform().position();
        hero->ColliderWithBarrier(static_cast<int>(TypeFalling::front));
        EXPECT_EQ(fl::Time::timeScale() < 1, c.stops) << "the hit-stop";
        float moved = 0;
        for (int i = 0; i < 10; ++i) {
            world.Tick(kFrame);
            // Keeps the largest offset over ten frames, since a shake may swing back close to its
            // start on the last one.
            moved = std::max(moved, glm::length(cam->transform().position() - still));
        }
        // The threshold scales with the level: more than 0.1 units at full strength, more than
        // 0.05 at half.
        if (c.shake > 0)
            EXPECT_GT(moved, 0.1f * c.shake) << "the camera shakes";
        else
            EXPECT_LT(moved, 1e-4f) << "the camera keeps still";
        Run(1.0);
        EXPECT_EQ(fl::Time::timeScale(), 1.0f) << "time runs on again";
        EXPECT_LT(glm::length(cam->transform().position() - still), 1e-3f) << "the shake has died away";
    }
    // The level is static, so it is put back to full for the tests that follow.
    MC::reducedEffect = 0;
}

}  // namespace
}  // namespace game::test
