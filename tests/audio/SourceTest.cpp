// Sources on the silent output and on OpenAL's null device: playing time from length and pitch,
// loops, stops, sources that go away while they play, and clips whose file could not be loaded.
#include "AudioFixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/app/AppConfig.h"
#include "engine/audio/AudioListener.h"

using namespace fl;
using namespace fl::test;

namespace {

// Steps a world in frames of 1/16 s and counts how many pass before a source stops, which turns
// playing times into whole numbers. The parameterized tests run once for each output and expect
// the same counts from both, each with a new AudioWorld. Time scale and content folder are shared
// by the whole process, so the tests that change them put them back at the end. The final test
// stands apart and installs audio into a world of its own.
constexpr double kFrame = 1.0 / 16;

class SourceTest : public ::testing::TestWithParam<AudioSystem::Output> {
  protected:
    AudioWorld w{GetParam()};
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the device cases do not go
        // on without a device.
        if (GetParam() == AudioSystem::Output::Device) {
            ASSERT_TRUE(w.audio->hasDevice())
                << "the null driver (ALSOFT_DRIVERS=null) needs no sound card: " << w.audio->openError();
        }
    }
    // Ticks until the source stops and returns the number of ticks, counting the one in which it
    // stopped; a source that is already silent gives 0. The limit of 200 frames, or 12.5 s, ends
    // the wait for a source that never stops.
    int FramesPlaying(AudioSource& s, int limit = 200) {
        int frames = 0;
        while (s.IsPlaying() && frames < limit) {
            w.world.Tick(kFrame);
            ++frames;
        }
        return frames;
    }
};

}  // namespace

TEST_P(SourceTest, PlaysForTheClipLengthDividedByThePitch) {
    struct Case {
        float seconds, pitch;
        int frames;  // 16 frames a second
    };
    AudioSource* s = w.Source();
    // Frames are seconds / pitch * 16: half a second at pitch 0.5 lasts 1 s, or 16 frames, and 2 s
    // at pitch 4 lasts 0.5 s, or 8.
    for (Case c : {Case{1, 2, 8}, Case{1, 1, 16}, Case{0.5f, 0.5f, 16}, Case{2, 4, 8}}) {
        s->clip = Tone(c.seconds);
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_EQ(FramesPlaying(*s), c.frames) << c.seconds << " s at pitch " << c.pitch;
    }
    EXPECT_EQ(w.audio->playingCount(), 0u);
}

TEST_P(SourceTest, RealTimeCountsNotGameTime) {
    AudioSource* s = w.Source();
    s->clip = Tone(1);
    s->pitch = 2;
    // With game time stopped, a source that followed it would never finish and the count would
    // reach the limit of 200 instead of 8.
    Time::SetTimeScale(0);
    s->Play();
    EXPECT_EQ(FramesPlaying(*s), 8) << "a stopped game does not hold its sounds";
    Time::SetTimeScale(1);
}

TEST_P(SourceTest, LoopPlaysUntilStoppedAndPlayRestarts) {
    AudioSource* s = w.Source();
    s->clip = Tone(0.25f);
    s->loop = true;
    s->Play();
    // 20 frames are 1.25 s, five times the 0.25 s clip, so the position has wrapped back to 0.
    for (int i = 0; i < 20; ++i) w.world.Tick(kFrame);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->time(), 0.0f, 1e-4) << "20 frames are exactly five passes";
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    s->loop = false;
    s->Play();
    // Two frames reach the middle of the four-frame clip. Had the next Play gone on from there,
    // only 2 frames would be left instead of 4.
    w.world.Tick(kFrame);
    w.world.Tick(kFrame);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0) << "Play starts the clip again";
    EXPECT_EQ(FramesPlaying(*s), 4);
}

TEST_P(SourceTest, NothingToPlayAndSourcesThatGoAway) {
    AudioSource* none = w.Source("NoClip");
    none->Play();
    EXPECT_FALSE(none->IsPlaying());

    AudioSource* off = w.Source("Off");
    off->clip = Tone(1);
    off->gameObject().SetActive(false);
    off->Play();
    EXPECT_FALSE(off->IsPlaying()) << "a source on an inactive object is silent";

    AudioSource* a = w.Source("A");
    AudioSource* b = w.Source("B");
    a->clip = b->clip = Tone(1);
    a->Play();
    b->Play();
    EXPECT_EQ(w.audio->playingCount(), 2u);
    a->SetEnabled(false);
    EXPECT_FALSE(a->IsPlaying()) << "switching a source off stops it";
    // This destroys the source along with its object, so b must not be used afterwards; the check
    // asks the system for its count instead.
    w.world.DestroyImmediate(&b->gameObject());
    EXPECT_EQ(w.audio->playingCount(), 0u);
    // One more tick runs the system after the source is gone.
    w.world.Tick(kFrame);
}

TEST_P(SourceTest, SpatialSourcesFollowTheListener) {
    GameObject* camera = w.world.CreateGameObject("Camera");
    camera->AddComponent<AudioListener>();
    AudioSource* s = w.Source();
    s->clip = Tone(0.5f);
    s->spatial = true;
    // Distance from the listener must not change the playing time: 0.5 s is still 8 frames.
    s->gameObject().transform().SetPosition({3, 0, 10});
    s->Play();
    EXPECT_EQ(FramesPlaying(*s), 8);
}

// A sound file that is missing or is not a sound must not stop the game: the clip loads as a silent
// stand-in that plays nothing, and the file is named once on stderr however often it is asked for.
TEST_P(SourceTest, AClipThatCannotBeLoadedPlaysNothingAndIsSaidOnce) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("fl-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sounds");
    // Only noise.ogg is written, so gone.ogg covers a missing file and this one an unreadable
    // file. The temporary stream closes at the end of the statement, before anything loads it.
    std::ofstream(dir / "sounds" / "noise.ogg") << "OggS, and then nothing a decoder can read";
    Assets::SetContentDir(dir);
    for (const char* name : {"sounds/gone.ogg", "sounds/noise.ogg"}) {
        ::testing::internal::CaptureStderr();
        std::string error;
        AssetRef<AudioClip> clip = Assets::Load<AudioClip>(name, &error);
        AssetRef<AudioClip> again = Assets::Load<AudioClip>(name, &error);
        // The capture spans both loads, so the single line counted below covers the repeated
        // request too. It ends before the first ASSERT, which could leave the test early.
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(clip) << name << ": " << error;
        EXPECT_EQ(again, clip);
        EXPECT_TRUE(clip->samples.empty()) << name;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(name), std::string::npos) << said;

        AudioSource* s = w.Source();
        s->clip = clip;
        s->Play();
        EXPECT_FALSE(s->IsPlaying()) << name;
        EXPECT_EQ(w.audio->playingCount(), 0u);
        w.world.Tick(kFrame);
    }
    // Clips loaded from the temporary folder are dropped before the usual content folder is set
    // again, so that later tests do not meet them.
    Assets::ClearAll();
    Assets::SetContentDir(Assets::DefaultContentDir());
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SourceTest,
                         ::testing::Values(AudioSystem::Output::Silent, AudioSystem::Output::Device),
                         [](const auto& p) {
                             // These become the last part of the test names; GoogleTest requires
                             // them to be unique and made of letters, digits or underscores.
                             return p.param == AudioSystem::Output::Silent ? "Silent" : "NullDevice";
                         });

TEST(InstallAudioTest, HeadlessRunsSilentAndInstallsOnce) {
    World world;
    AppConfig config;
    // Set before the install, because the configuration decides the output: a headless world gets
    // an audio system without a device.
    config.headless = true;
    InstallAudio(world, config);
    InstallAudio(world, config);
    ASSERT_TRUE(world.GetSystem<AudioSystem>());
    EXPECT_FALSE(world.GetSystem<AudioSystem>()->hasDevice());
}
