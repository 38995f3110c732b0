// Recipes of the chaser's sounds, boxes and rewards, glass, magic, dialogs and the characters' voices.
#include <cmath>
#include <iterator>
#include <string>

#include "Sounds.h"

namespace soundgen {
namespace {

using W = Wave;

Buffer Whistle() {
    Buffer b(0.9f);
    Note n = N(0, 0.85f, 2750, 2650, W::Sine, 0.45f, 0.02f, 3.0f);
    n.vibratoHz = 28;  // the pea rattling in the whistle
    n.vibratoDepth = 0.06f;
    n.env.release = 0.1f;
    b.Add(n);
    // The noise gets its own buffer so that the band filters narrow only the breath; filtering b
    // would reshape the tone as well.
    Buffer breath(0.85f);
    breath.Add(N(0, 0.85f, 0, 0, W::Noise, 0.05f, 0.02f, 3.0f));
    breath.BandPass(2700, 2700, 4.0f);
    breath.BandPass(2700, 2700, 4.0f);  // twice: a narrow band of air around the tone
    b.Mix(breath, 0);
    return b;
}

// Splits the time into four equal sweeps, rising on even i and falling on odd i. Each sweep starts
// at the pitch where the one before ended, so the wail has no jumps. With 1.2 s, 650 and 1350,
// half is 0.3 s and the sweeps start at 0, 0.3, 0.6 and 0.9 s.
Buffer Siren(float seconds, float low, float high, bool far) {
    Buffer b(seconds);
    const int cycles = 2;
    const float half = seconds / static_cast<float>(cycles * 2);
    for (int i = 0; i < cycles * 2; ++i) {
        const bool up = i % 2 == 0;
        Note n = N(half * static_cast<float>(i), half, up ? low : high, up ? high : low, W::Triangle, 0.4f,
                   0.01f, 10);
        n.env.release = 0.005f;
        b.Add(n);
        // Doubles the sweep an octave higher at a quarter of its amplitude, using the same
        // direction test so that both layers turn together.
        b.Add(N(half * static_cast<float>(i), half, up ? low * 2 : high * 2, up ? high * 2 : low * 2, W::Sine,
                0.1f, 0.01f, 10));
    }
    if (far) {
        b.LowPass(1600, 500);
        // The gain falls in a straight line from 1 to just above 0.2, passing 0.6 halfway, so the
        // far siren recedes without reaching silence. Both counts are cast to float because an
        // integer division would give 0 for every frame.
        for (size_t i = 0; i < b.frames(); ++i)
            b.At(i, 0) *= 1 - 0.8f * static_cast<float>(i) / static_cast<float>(b.frames());
    } else {
        b.FadeOut(0.1f);
    }
    return b;
}

// Recipes are made by calling a function without arguments, so each siren variant needs a wrapper
// that fixes its values.
Buffer SirenNear() {
    return Siren(1.2f, 650, 1350, false);
}
Buffer SirenFar() {
    return Siren(1.3f, 600, 1200, true);
}

Buffer Magnet() {
    Buffer b(0.8f);
    Note hum = N(0, 0.75f, 120, 240, W::Saw, 0.3f, 0.03f, 0.6f);
    hum.vibratoHz = 11;
    hum.vibratoDepth = 0.05f;
    b.Add(hum);
    b.Add(N(0.1f, 0.6f, 900, 2400, W::Sine, 0.15f, 0.05f, 0.3f));
    // Filtering comes after both notes are added, so it softens the buzzing saw and the higher
    // sine together.
    b.LowPass(3500);
    return b;
}

Buffer Surprise() {
    Buffer b(0.55f);
    Note slide = N(0, 0.5f, 500, 1900, W::Sine, 0.5f, 0.01f, 0.5f);
    slide.vibratoHz = 9;
    slide.vibratoDepth = 0.03f;
    b.Add(slide);
    // Runs exactly an octave above the slide at both ends, 1000 to 3800 against 500 to 1900, but
    // without its vibrato.
    b.Add(N(0, 0.5f, 1000, 3800, W::Sine, 0.08f, 0.01f, 0.3f));
    return b;
}

Buffer Message() {
    Buffer b(0.22f);
    b.Add(N(0, 0.2f, 420, 880, W::Sine, 0.6f, 0.002f, 0.06f));
    b.Add(N(0.05f, 0.15f, 1320, 0, W::Sine, 0.15f, 0.002f, 0.04f));
    return b;
}

Buffer Glass() {
    Buffer b(1.1f);
    // The burst is high-passed in its own buffer, which leaves the shards added later unfiltered.
    Buffer shatter(0.6f);
    shatter.Add(N(0, 0.6f, 0, 0, W::Noise, 0.8f, 0.0005f, 0.12f));
    shatter.HighPass(2500);
    b.Mix(shatter, 0);
    for (int i = 0; i < 18; ++i) {  // shards falling
        // Drawn once and kept, because the note needs the same value for its start and its
        // slightly lower end. A shard starts by 0.7 s and lasts 0.25 s, so it ends by 0.95 s,
        // inside the 1.1 s buffer.
        const float f = Noise::Range(2500, 7000);
        b.Add(N(Noise::Range(0.0f, 0.7f), 0.25f, f, f * 0.99f, W::Sine, Noise::Range(0.05f, 0.15f), 0.0005f,
                0.05f));
    }
    return b;
}

// Scatters count short sine notes at random times and pitches. Starts stop 0.2 s before the end so
// that each note fits, which means seconds must be more than 0.2; with 0.5 the starts lie between
// 0 and 0.3 s.
Buffer Sparkles(float seconds, int count, float lo, float hi) {
    Buffer b(seconds);
    for (int i = 0; i < count; ++i) {
        const float f = Noise::Range(lo, hi);
        b.Add(N(Noise::Range(0.0f, seconds - 0.2f), 0.2f, f, 0, W::Sine, Noise::Range(0.05f, 0.12f), 0.001f,
                0.05f));
    }
    return b;
}

Buffer Revive() {
    Buffer b(1.3f);
    for (int h = 0; h < 3; ++h) {
        // The shift doubles both pitches per layer: 220 to 880, 440 to 1760 and 880 to 3520 Hz.
        // All three climb two octaves in parallel, with amplitudes 0.25, 0.125 and about 0.083.
        Note n = N(0, 1.1f, 220.0f * static_cast<float>(1 << h), 880.0f * static_cast<float>(1 << h), W::Sine,
                   0.25f / static_cast<float>(h + 1), 0.3f, 0.5f);
        n.vibratoHz = 6;
        n.vibratoDepth = 0.01f;
        b.Add(n);
    }
    b.Mix(Sparkles(1.2f, 24, 2000, 6000), 0.1f);
    // Applied last so that the echo covers the sparkles as well as the tones.
    b.Echo(0.1f, 0.35f, 0.4f);
    return b;
}

Buffer BoardBreak() {
    Buffer b(0.7f);
    Buffer crack(0.12f);
    crack.Add(N(0, 0.12f, 0, 0, W::Noise, 0.9f, 0.0003f, 0.03f));
    crack.HighPass(1200);
    b.Mix(crack, 0);
    b.Add(N(0.02f, 0.6f, 1400, 120, W::Saw, 0.3f, 0.002f, 0.25f));
    // Unlike the high-pass above, which touches only the crack, this closing filter darkens crack
    // and zap together.
    b.LowPass(5000, 1200);
    return b;
}

Buffer BonusText() {
    Buffer b(0.9f);
    const int first[] = {67, 71, 74}, second[] = {72, 76, 79, 84};
    for (int n : first) b.Add(N(0, 0.2f, NoteHz(n), 0, W::Square, 0.15f, 0.003f, 0.1f));
    // The second chord enters at 0.18 s, while the first lasts until 0.2 s, so the short overlap
    // leaves no gap between them.
    for (int n : second) b.Add(N(0.18f, 0.7f, NoteHz(n), 0, W::Saw, 0.13f, 0.005f, 0.3f));
    b.LowPass(6000);
    b.Echo(0.09f, 0.3f, 0.35f);
    return b;
}

// The upper partial sits at 2.01 times the pitch, slightly off the octave, which gives a metallic
// beating. Its final envelope time is half the main tone's, so the strike is brighter than the
// ring: for 0.6 s the values are 0.12 and 0.24 s.
Buffer Ding(float f, float seconds, float amp) {
    Buffer b(seconds);
    b.Add(N(0, seconds, f, 0, W::Sine, amp, 0.001f, seconds * 0.4f));
    b.Add(N(0, seconds, f * 2.01f, 0, W::Sine, amp * 0.3f, 0.001f, seconds * 0.2f));
    return b;
}

Buffer BonusBox() {
    Buffer b(0.7f);
    b.Mix(Ding(NoteHz(93), 0.6f, 0.4f), 0);
    b.Mix(Ding(NoteHz(98), 0.5f, 0.3f), 0.08f);
    b.Mix(Sparkles(0.5f, 8, 3000, 6000), 0.05f);
    return b;
}

Buffer BoxOpen() {
    Buffer b(1.2f);
    Note creak = N(0, 0.35f, 180, 260, W::Saw, 0.2f, 0.05f, 0.3f);
    creak.vibratoHz = 35;
    creak.vibratoDepth = 0.08f;
    b.Add(creak);
    Buffer pop(0.1f);
    pop.Add(N(0, 0.1f, 0, 0, W::Noise, 0.7f, 0.001f, 0.02f));
    pop.LowPass(3000);
    // The pop starts at 0.33 s, just before the creak ends at 0.35 s, and the note run follows at
    // 0.36 s. Moving one of these times means moving the others.
    b.Mix(pop, 0.33f);
    const int notes[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i)
        b.Add(N(0.36f + 0.05f * static_cast<float>(i), 0.5f, NoteHz(notes[i]), 0, W::Triangle, 0.2f, 0.002f,
                0.2f));
    b.Mix(Sparkles(0.8f, 16, 2500, 7000), 0.35f);
    return b;
}

Buffer MysteryBox() {
    Buffer b(0.6f);
    for (int i = 0; i < 4; ++i) {
        // Odd steps take 75 and even ones 70. Notes start every 0.12 s but last 0.2 s, so each
        // overlaps the next by 0.08 s.
        Note n = N(0.12f * static_cast<float>(i), 0.2f, NoteHz(i % 2 ? 75 : 70), 0, W::Triangle, 0.35f,
                   0.005f, 0.1f);
        n.vibratoHz = 12;
        n.vibratoDepth = 0.02f;
        b.Add(n);
    }
    b.Echo(0.12f, 0.3f, 0.4f);
    return b;
}

Buffer Mission() {
    Buffer b(0.5f);
    b.Mix(Ding(NoteHz(86), 0.3f, 0.4f), 0);
    b.Mix(Ding(NoteHz(91), 0.4f, 0.4f), 0.1f);
    return b;
}

Buffer Letter() {
    Buffer b(0.35f);
    b.Add(N(0, 0.3f, NoteHz(81), 0, W::Saw, 0.35f, 0.001f, 0.07f));
    // Filters only the saw, since the sine is added afterwards; swapping the two steps would dull
    // the sine too.
    b.LowPass(6000, 800);
    b.Add(N(0, 0.3f, NoteHz(93), 0, W::Sine, 0.15f, 0.001f, 0.08f));
    return b;
}

// A voice: a buzzing glottal tone through two vowel formants, with a rising-falling "hey!" contour.
Buffer Voice(float pitch, float f1, float f2, float seconds) {
    Buffer source(seconds);
    Note n = N(0, seconds, pitch, pitch * 1.25f, W::Saw, 0.6f, 0.03f, seconds * 0.6f);
    n.vibratoHz = 5.5f;
    n.vibratoDepth = 0.015f;
    n.env.release = 0.06f;
    source.Add(n);
    // The two formants filter separate copies of the source in parallel. Passing one buffer
    // through both bands in turn would remove most of what the first let through.
    Buffer a = source, b = source, out(seconds);
    a.BandPass(f1, f1 * 1.1f, 5);
    b.BandPass(f2, f2 * 0.9f, 7);
    out.Mix(a, 0, 1.0f);
    out.Mix(b, 0, 0.6f);
    // A little of the unfiltered source keeps some of the buzz outside the two bands.
    out.Mix(source, 0, 0.05f);
    return out;
}

template <int I>
Buffer Hero() {
    struct Shape {
        float pitch, f1, f2, seconds;
    };
    // Seven characters: different voices and vowels ("hey", "yo", "ha"...).
    static constexpr Shape shapes[] = {
        {190, 530, 1840, 0.45f}, {120, 700, 1220, 0.5f},  {250, 850, 1600, 0.4f}, {140, 400, 2000, 0.45f},
        {220, 600, 1000, 0.42f}, {105, 640, 1190, 0.55f}, {280, 500, 2300, 0.38f}};
    const Shape& s = shapes[I];
    return Voice(s.pitch, s.f1, s.f2, s.seconds);
}

}  // namespace

// Appends to out, so recipes already there stay in front. The file name also seeds the noise
// before a sound is made, so renaming an entry changes its random parts. The result is normalized
// afterwards, so amplitudes in the recipes set the balance between layers rather than the final
// level.
void AddWorldEffects(std::vector<Recipe>& out) {
    const Recipe list[] = {
        {"whistle.ogg", "a rattling police whistle", Whistle},
        {"siren_near.ogg", "a loud wailing siren, close behind", SirenNear},
        {"siren_far.ogg", "a muffled siren fading away", SirenFar},
        {"magnet.ogg", "an electric hum with a rising wobble", Magnet},
        {"surprise.ogg", "a comic slide whistle up", Surprise},
        {"message.ogg", "a soft rising pop as a dialog appears", Message},
        {"glass.ogg", "glass shattering, shards tinkling down", Glass},
        {"revive.ogg", "a rising magical shimmer with sparkles", Revive},
        {"board_break.ogg", "a crack and a falling zap as the board breaks", BoardBreak},
        {"bonus_text.ogg", "a bright two-chord stinger", BonusText},
        {"bonus_box.ogg", "two cash dings with sparkles", BonusBox},
        {"box_open.ogg", "a creaking lid, a pop and a rising sparkle run", BoxOpen},
        {"mystery_box.ogg", "a wobbling two-note mystery motif", MysteryBox},
        {"mission.ogg", "a double chime", Mission},
        {"letter.ogg", "a bright pluck", Letter},
    };
    out.insert(out.end(), std::begin(list), std::end(list));
}

// File numbers start at 001 but the template index at 0, so hero_007 uses Hero<6>.
void AddVoices(std::vector<Recipe>& out) {
    const Recipe list[] = {
        {"hero_001.ogg", "character 001's call", Hero<0>}, {"hero_002.ogg", "character 002's call", Hero<1>},
        {"hero_003.ogg", "character 003's call", Hero<2>}, {"hero_004.ogg", "character 004's call", Hero<3>},
        {"hero_005.ogg", "character 005's call", Hero<4>}, {"hero_006.ogg", "character 006's call", Hero<5>},
        {"hero_007.ogg", "character 007's call", Hero<6>},
    };
    out.insert(out.end(), std::begin(list), std::end(list));
}

}  // namespace soundgen
