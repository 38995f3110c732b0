// Listens to every shipped sound: each is played through an AudioSource and mixed by OpenAL Soft
// into memory (a loopback device), and what comes out must be neither silent nor clipped. Also
// checks that every clip the sound list names is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "AudioFixture.h"
#include "engine/content/Assets.h"

using namespace fl;
using namespace fl::test;

namespace {

// Measures sound in two ways: by playing clips through a loopback output and examining the mix,
// and by reading clip samples directly. In playback, each world tick of 1/50 s is followed by
// rendering the same span, which keeps the source's clock and the collected samples in step. The
// mix then yields peak, RMS and duration. ShippedSounds supplies the folder listing both for
// playback and for the comparison with the written sound list.
constexpr int kRate = 44100;
constexpr int kFramesPerTick = 882;  // 1/50 s

// Measurements of one sound's mixed output. Levels are on a scale where 1 is full level, and
// seconds comes from the number of samples rendered, not from the clip.
struct Heard {
    float peak = 0;
    float rms = 0;
    double seconds = 0;
};

// Directory order is unspecified, so the names are sorted to give the same playing order on each
// run.
std::vector<std::string> ShippedSounds() {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(Assets::DefaultContentDir() / "sounds"))
        if (entry.path().extension() == ".ogg") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ListenTest, EveryShippedSoundIsAudibleAndNotClipped) {
    Assets::SetContentDir(Assets::DefaultContentDir());
    AudioWorld w(AudioSystem::Output::Loopback);
    ASSERT_TRUE(w.audio->hasDevice()) << w.audio->openError();
    AudioSource* speaker = w.Source();
    const auto names = ShippedSounds();
    // Without a lower bound, an empty folder would pass, since the loop below would have nothing
    // to check.
    ASSERT_GE(names.size(), 40u);
    std::vector<float> mix;
    float loudest = 0, quietest = 1;
    for (const std::string& name : names) {
        std::string error;
        speaker->clip = Assets::Load<AudioClip>("sounds/" + name, &error);
        ASSERT_TRUE(speaker->clip) << error;
        float filePeak = 0;
        // Dividing by 32768 maps 16-bit samples to -1 up to just under 1. With the 0.99 limit, a
        // magnitude of 32440 still passes and 32441 fails.
        for (int16_t v : speaker->clip->samples) filePeak = std::max(filePeak, std::abs(v / 32768.0f));
        EXPECT_LT(filePeak, 0.99f) << name << " is clipped in the file";

        // The mix grows with each render call, so it is emptied here or the previous sound would
        // count towards this one's levels and duration.
        mix.clear();
        speaker->Play();
        while (speaker->IsPlaying()) {
            w.world.Tick(1.0 / 50);
            ASSERT_TRUE(w.audio->RenderLoopback(kFramesPerTick, mix));
        }
        Heard h;
        double sum = 0;
        for (float v : mix) {
            h.peak = std::max(h.peak, std::abs(v));
            sum += static_cast<double>(v) * v;
        }
        // The lower bound of 1 avoids dividing by zero when nothing was rendered; the RMS is then
        // 0 and the checks below fail.
        h.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<size_t>(mix.size(), 1))));
        // The mix is interleaved stereo, hence the division by 2: one tick adds 1764 values, which
        // are 882 frames or 0.02 s.
        h.seconds = static_cast<double>(mix.size()) / 2 / kRate;
        EXPECT_GT(h.peak, 0.1f) << name << " is close to silent";
        EXPECT_GT(h.rms, 0.01f) << name << " is close to silent";
        EXPECT_LT(h.peak, 1.0f) << name << " clips at the output";
        // Rendering goes in whole steps of 0.02 s, so the output can run past the clip's end by
        // part of a step; the tolerance is just over one step.
        EXPECT_NEAR(h.seconds, speaker->clip->length(), 0.021) << name;
        loudest = std::max(loudest, h.peak);
        quietest = std::min(quietest, h.rms);
    }
    std::printf("%zu sounds heard: highest output peak %.3f, lowest RMS %.3f\n", names.size(),
                static_cast<double>(loudest), static_cast<double>(quietest));
}

TEST(ListenTest, EveryClipTheSoundListNamesExists) {
    const auto dir = Assets::DefaultContentDir() / "sounds";
    std::ifstream readme(dir / "README.md");
    ASSERT_TRUE(readme) << "content/sounds/README.md";
    const std::string text((std::istreambuf_iterator<char>(readme)), {});
    // Only names in backticks match, and the group leaves the backticks out.
    const std::regex file(R"(`([a-z0-9_]+\.ogg)`)");
    std::set<std::string> named;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), file); it != std::sregex_iterator(); ++it)
        named.insert((*it)[1]);
    // The pattern cannot expand a range, so the names between its two ends are added by hand.
    for (const char* name : {"hero_002.ogg", "hero_003.ogg", "hero_004.ogg", "hero_005.ogg", "hero_006.ogg"})
        named.insert(name);  // "hero_001.ogg … hero_007.ogg" in the table
    EXPECT_GE(named.size(), 40u);
    // The comparison goes both ways: a listed name needs a file, and a shipped file needs a place
    // in the list.
    for (const std::string& name : named) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    for (const std::string& name : ShippedSounds())
        EXPECT_TRUE(named.count(name)) << name << " is not in the list";
}

namespace {

// Energy of `clip` at `hz` (Goertzel), mono or the left channel.
double EnergyAt(const AudioClip& clip, double hz) {
    // Phase advance per sample in radians: 880 Hz at 44100 samples a second gives about 0.125.
    const double w = 2 * 3.14159265358979 * hz / clip.sampleRate;
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < clip.frames(); ++i) {
        const double s =
            clip.samples[i * static_cast<size_t>(clip.channels)] / 32768.0 + 2 * std::cos(w) * s1 - s2;
        // The older state must take s1 before s1 is overwritten, since the recurrence needs the
        // last two values.
        s2 = s1;
        s1 = s;
    }
    // Squared magnitude, not divided by the clip's length, so results compare fairly only within
    // one clip.
    return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
}

}  // namespace

TEST(ListenTest, BeepsSoundAtTheirPitchAndLoopsJoinWithoutAClick) {
    Assets::SetContentDir(Assets::DefaultContentDir());
    // No AudioWorld is made here, whose constructor would otherwise register the components.
    RegisterAudioComponents();
    struct Beep {
        const char* file;
        double hz;
    };
    for (Beep b : {Beep{"sounds/countdown.ogg", 880}, Beep{"sounds/go.ogg", 1318.5}}) {
        auto clip = Assets::Load<AudioClip>(b.file);
        ASSERT_TRUE(clip) << b.file;
        const double at = EnergyAt(*clip, b.hz);
        // For 880 Hz the probes lie at 616, 748, 1056 and 1320 Hz, and the beep's own pitch must
        // hold over ten times the energy of each.
        for (double off : {0.7, 0.85, 1.2, 1.5})  // well below or above: much less energy
            EXPECT_GT(at, 10 * EnergyAt(*clip, b.hz * off)) << b.file << " at " << b.hz * off << " Hz";
    }
    for (const char* file : {"sounds/music.ogg", "sounds/music_bonus.ogg"}) {
        auto clip = Assets::Load<AudioClip>(file);
        ASSERT_TRUE(clip) << file;
        EXPECT_EQ(clip->channels, 2);
        const size_t n = clip->samples.size();
        for (int c = 0; c < 2; ++c) {
            // Samples are interleaved, so n - 2 is the last left value and n - 1 the last right
            // one. A loop goes straight from these to samples 0 and 1, where a large step would be
            // heard as a click.
            const float last = clip->samples[n - 2 + static_cast<size_t>(c)] / 32768.0f;
            const float first = clip->samples[static_cast<size_t>(c)] / 32768.0f;
            EXPECT_LT(std::abs(last - first), 0.05f) << file << ": the loop point jumps";
        }
    }
}
