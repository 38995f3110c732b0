// The looping music: a bright pop groove for menus and runs, and a faster one for the bonus road.
// Rendered a little past the loop end; the ringing tail is folded back onto the start so the loop
// has no seam.
#include <iterator>

#include "Sounds.h"

namespace soundgen {
namespace {

using W = Wave;

struct Groove {
    float bpm;
    const int (*chords)[3];  // MIDI notes of each bar's chord
    int bars;
    const int* melody;  // one note per eighth (0: rest), eight per bar
};

Buffer Kick() {
    Buffer b(0.3f);
    b.Add(N(0, 0.28f, 150, 45, W::Sine, 0.9f, 0.001f, 0.09f));
    return b;
}

Buffer Snare() {
    Buffer b(0.22f);
    b.Add(N(0, 0.2f, 0, 0, W::Noise, 0.5f, 0.001f, 0.05f));
    b.HighPass(1200);
    b.Add(N(0, 0.1f, 220, 160, W::Triangle, 0.35f, 0.001f, 0.04f));
    return b;
}

Buffer Hat() {
    Buffer b(0.06f);
    b.Add(N(0, 0.05f, 0, 0, W::Noise, 0.3f, 0.0005f, 0.012f));
    b.HighPass(7000);
    return b;
}

void Drums(Buffer& out, float beat, int bars, bool busy) {
    const Buffer kick = Kick(), snare = Snare(), hat = Hat();
    for (int bar = 0; bar < bars; ++bar) {
        const float t0 = beat * 4 * static_cast<float>(bar);
        for (int e = 0; e < 8; ++e) {
            const float t = t0 + beat * 0.5f * static_cast<float>(e);
            if (e == 0 || e == 4 || (busy && e == 7) || (!busy && e == 5 && bar % 2)) out.Mix(kick, t, 0.8f);
            if (e == 2 || e == 6) out.Mix(snare, t, 0.55f);
            out.Mix(hat, t, e % 2 ? 0.35f : 0.5f, 0.4f);
        }
    }
}

void Harmony(Buffer& out, const Groove& g, float beat) {
    const float bar = beat * 4;
    for (int i = 0; i < g.bars; ++i) {
        const float t = bar * static_cast<float>(i);
        for (int n = 0; n < 3; ++n) {  // pad: two detuned voices per chord note, spread left and right
            Note pad = N(t, bar, NoteHz(g.chords[i][n]), 0, W::Saw, 0.045f, 0.08f, 3.0f);
            pad.env.release = 0.15f;
            pad.pan = -0.5f;
            out.Add(pad);
            pad.f0 *= 1.004f;
            pad.pan = 0.5f;
            out.Add(pad);
        }
        for (int e = 0; e < 8; ++e) {  // bass: the root in eighths, octave jump on the offbeats
            const int root = g.chords[i][0] - 24 + (e % 2 ? 12 : 0);
            out.Add(N(t + beat * 0.5f * static_cast<float>(e), beat * 0.45f, NoteHz(root), 0, W::Saw, 0.16f,
                      0.004f, 0.12f));
        }
    }
}

void Melody(Buffer& out, const Groove& g, float beat) {
    for (int i = 0; i < g.bars * 8; ++i) {
        if (g.melody[i] == 0) continue;
        Note n = N(beat * 0.5f * static_cast<float>(i), beat * 0.48f, NoteHz(g.melody[i]), 0, W::Square,
                   0.09f, 0.005f, 0.18f);
        n.pan = -0.2f;
        n.vibratoHz = 5;
        n.vibratoDepth = 0.003f;
        out.Add(n);
    }
}

Buffer Render(const Groove& g, bool busyDrums) {
    const float beat = 60.0f / g.bpm;
    const float loop = beat * 4 * static_cast<float>(g.bars);
    Buffer music(loop + 1.5f, 2);
    Buffer bed(loop + 1.5f, 2);
    Harmony(bed, g, beat);
    bed.LowPass(2600);
    music.Mix(bed, 0);
    Buffer lead(loop + 1.5f, 2);
    Melody(lead, g, beat);
    lead.LowPass(5000);
    lead.Echo(beat * 0.75f, 0.3f, 0.35f);
    music.Mix(lead, 0);
    Drums(music, beat, g.bars, busyDrums);
    music.WrapTail(static_cast<size_t>(loop * kRate));
    return music;
}

// C major, 16 bars: I V vi IV twice, then vi IV I V, then I V vi IV.
constexpr int kMainChords[16][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60},
                                    {60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60},
                                    {57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62},
                                    {57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};
constexpr int kMainMelody[16 * 8] = {
    72, 0,  76, 79, 0,  76, 74, 72, 71, 0,  74, 79, 0,  74, 72, 71, 69, 0,  72, 76, 0,  72, 71, 69, 65, 0,
    69, 72, 74, 72, 69, 67, 72, 0,  76, 79, 0,  81, 79, 76, 74, 0,  71, 74, 79, 0,  77, 74, 76, 0,  72, 69,
    72, 76, 79, 81, 77, 0,  76, 74, 72, 0,  0,  0,  81, 0,  0,  79, 76, 0,  72, 76, 77, 0,  0,  76, 72, 0,
    69, 72, 79, 0,  0,  76, 72, 0,  67, 72, 74, 0,  79, 0,  77, 76, 74, 71, 72, 76, 79, 84, 0,  79, 76, 72,
    71, 74, 79, 83, 0,  79, 74, 71, 69, 72, 76, 81, 0,  76, 72, 69, 65, 69, 72, 77, 76, 74, 72, 71};

// G major, 8 bars at a run: I IV V IV, I vi IV V.
constexpr int kBonusChords[8][3] = {{55, 59, 62}, {60, 64, 67}, {62, 66, 69}, {60, 64, 67},
                                    {55, 59, 62}, {52, 55, 59}, {60, 64, 67}, {62, 66, 69}};
constexpr int kBonusMelody[8 * 8] = {79, 83, 86, 83, 79, 83, 86, 91, 76, 79, 84, 79, 76, 79, 84, 88,
                                     78, 81, 86, 81, 78, 81, 86, 90, 76, 79, 84, 0,  83, 0,  81, 0,
                                     79, 83, 86, 83, 79, 83, 86, 91, 76, 79, 83, 79, 76, 79, 83, 88,
                                     84, 0,  83, 81, 79, 0,  76, 79, 78, 81, 86, 0,  90, 0,  0,  0};

Buffer MainMusic() {
    return Render({120, kMainChords, 16, kMainMelody}, false);
}
Buffer BonusMusic() {
    return Render({140, kBonusChords, 8, kBonusMelody}, true);
}

}  // namespace

const std::vector<Recipe>& MusicRecipes() {
    static const std::vector<Recipe> list = {
        {"music.ogg", "the menu and run music: a bright 120 BPM pop loop in C major, 32 s", MainMusic, true},
        {"music_bonus.ogg", "the bonus-road music: a faster 140 BPM loop in G major, 13.7 s", BonusMusic,
         true},
    };
    return list;
}

}  // namespace soundgen
