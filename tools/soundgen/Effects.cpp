// Recipes of the sound effects: pick-ups, moves, crashes, power-ups, the chaser and the menus.
#include <cmath>
#include <iterator>

#include "Sounds.h"

namespace soundgen {
namespace {

using W = Wave;

// The first blip ends at 0.07 s and the second starts at 0.06 s, so the default 10 ms release of
// the first fades under the attack of the second. Note 100 is note 88 an octave up, a quieter sine
// for sparkle.
Buffer Coin() {
    Buffer b(0.32f);
    b.Add(N(0, 0.07f, NoteHz(83), 0, W::Square, 0.35f, 0.002f, 0.5f));       // B5
    b.Add(N(0.06f, 0.26f, NoteHz(88), 0, W::Square, 0.35f, 0.002f, 0.09f));  // E6
    b.Add(N(0.06f, 0.26f, NoteHz(100), 0, W::Sine, 0.15f, 0.002f, 0.06f));
    b.LowPass(9000);
    return b;
}

Buffer Whoosh(float seconds, float from, float peak, float to, float amp) {
    Buffer a(seconds / 2), c(seconds / 2), b(seconds);
    // A decay of 10 s is far longer than the note, so the level stays almost flat between the
    // attack and the short release.
    a.Add(N(0, seconds / 2, 0, 0, W::Noise, amp, seconds * 0.45f, 10));
    a.BandPass(from, peak, 1.6f);
    c.Add(N(0, seconds / 2, 0, 0, W::Noise, amp, 0.0f, seconds * 0.18f));
    c.BandPass(peak, to, 1.6f);
    b.Mix(a, 0);
    b.Mix(c, seconds / 2);
    return b;
}

Buffer Swipe() {
    return Whoosh(0.26f, 500, 3200, 900, 1.0f);
}

Buffer Roll() {
    // The middle frequency lies below the first one here, so the sweep falls all the way, 1400 to
    // 700 to 250 Hz, instead of rising first.
    Buffer b = Whoosh(0.34f, 1400, 700, 250, 1.0f);
    b.Add(N(0, 0.3f, 90, 60, W::Sine, 0.3f, 0.02f, 0.12f));
    return b;
}

Buffer Jump() {
    Buffer b(0.3f);
    b.Add(N(0, 0.26f, 280, 760, W::Triangle, 0.5f, 0.004f, 0.1f));
    // Both ends are double those of the triangle, and the length is the same, so this sine stays
    // exactly one octave above it during the sweep.
    b.Add(N(0, 0.26f, 560, 1520, W::Sine, 0.12f, 0.004f, 0.08f));
    Buffer puff(0.1f);
    puff.Add(N(0, 0.1f, 0, 0, W::Noise, 0.3f, 0.002f, 0.03f));
    puff.BandPass(1500, 900, 1.2f);
    b.Mix(puff, 0);
    return b;
}

Buffer Land() {
    Buffer b(0.25f);
    b.Add(N(0, 0.2f, 130, 45, W::Sine, 0.8f, 0.001f, 0.07f));
    // The noise gets its own buffer because filters work on everything already in a buffer;
    // filtering b directly would also change the sine.
    Buffer hit(0.08f);
    hit.Add(N(0, 0.08f, 0, 0, W::Noise, 0.5f, 0.0005f, 0.015f));
    hit.LowPass(2000);
    b.Mix(hit, 0);
    return b;
}

Buffer Crash() {
    Buffer b(1.1f);
    b.Add(N(0, 0.9f, 0, 0, W::Noise, 0.9f, 0.001f, 0.22f));
    // The order matters: the falling cutoff dulls only the noise added so far. The boom and the
    // clank tones come later and keep their full brightness, then Drive saturates the sum.
    b.LowPass(5000, 400);
    b.Add(N(0, 0.7f, 95, 38, W::Sine, 0.9f, 0.001f, 0.25f));
    const float clank[] = {523, 811, 1187, 1640, 2210};
    for (float f : clank) b.Add(N(0.01f, 0.8f, f, f * 0.97f, W::Sine, 0.12f, 0.001f, 0.18f));
    b.Drive(1.5f);
    return b;
}

Buffer Stumble() {
    Buffer b(0.4f);
    b.Add(N(0, 0.18f, 160, 70, W::Sine, 0.8f, 0.001f, 0.06f));
    Buffer scuff(0.3f);
    scuff.Add(N(0, 0.3f, 0, 0, W::Noise, 0.4f, 0.01f, 0.08f));
    scuff.BandPass(900, 400, 1.5f);
    // Mix adds the scuff 30 ms after the thump. The LowPass below comes last, so it softens thump,
    // scuff and grunt together.
    b.Mix(scuff, 0.03f);
    b.Add(N(0.05f, 0.22f, 330, 220, W::Square, 0.12f, 0.01f, 0.08f));
    b.LowPass(3000);
    return b;
}

// The caller passes the array length as count. The last note starts at step * (count - 1) and
// lasts tail + step, so it ends with the buffer. PowerUp has 5 notes, a step of 0.055 s and a tail
// of 0.3 s: the last note starts at 0.22 s, lasts 0.355 s and ends at 0.575 s.
Buffer Arpeggio(const int* notes, int count, float step, float tail, W wave, float amp) {
    Buffer b(step * static_cast<float>(count) + tail);
    for (int i = 0; i < count; ++i) {
        const float at = step * static_cast<float>(i);
        // Notes before the last run for 1.6 steps, so they overlap the next one by 0.6 of a step
        // and leave no gap.
        const float len = i == count - 1 ? tail + step : step * 1.6f;
        b.Add(N(at, len, NoteHz(notes[i]), 0, wave, amp, 0.003f, i == count - 1 ? tail * 0.4f : step));
        // The octave sine decays over one step even on the last note, so the final note loses its
        // brightness before its body.
        b.Add(N(at, len, NoteHz(notes[i] + 12), 0, W::Sine, amp * 0.3f, 0.003f, step));
    }
    return b;
}

Buffer PowerUp() {
    const int notes[] = {72, 76, 79, 84, 88};
    Buffer b = Arpeggio(notes, 5, 0.055f, 0.3f, W::Square, 0.25f);
    b.LowPass(7000);
    b.Echo(0.07f, 0.3f, 0.4f);
    return b;
}

Buffer Bell(float seconds, float f, float amp) {
    Buffer b(seconds);
    // Pairs of frequency multiple and relative level. The multiples are not whole numbers, which
    // makes the tone metallic. The decay shrinks as the multiple grows: for a 0.5 s bell the
    // fundamental gets 0.25 s and the top partial about 0.05 s.
    const float partials[][2] = {{1, 1}, {2.76f, 0.5f}, {5.4f, 0.25f}, {8.93f, 0.12f}};
    for (auto& p : partials)
        b.Add(N(0, seconds, f * p[0], 0, W::Sine, amp * p[1], 0.001f, seconds / (1 + p[0])));
    return b;
}

Buffer Key() {
    Buffer b(0.7f);
    b.Mix(Bell(0.5f, NoteHz(88), 0.4f), 0);
    // The second bell enters while the first still rings, and ends at 0.69 s, just inside the 0.7
    // s buffer. Mix would cut off anything beyond it.
    b.Mix(Bell(0.6f, NoteHz(95), 0.4f), 0.09f);
    return b;
}

Buffer Hoverboard() {
    Buffer b(0.8f);
    b.Add(N(0, 0.35f, 200, 1400, W::Saw, 0.3f, 0.01f, 0.3f));
    // The hum starts at 0.2 s, under the last 0.15 s of the zap. N has no vibrato parameters, so
    // they are set on the returned note before Add.
    Note hum = N(0.2f, 0.6f, 110, 0, W::Saw, 0.25f, 0.05f, 0.4f);
    hum.vibratoHz = 7;
    hum.vibratoDepth = 0.03f;
    b.Add(hum);
    b.LowPass(4000, 1500);
    b.Echo(0.09f, 0.25f, 0.3f);
    return b;
}

Buffer Jetpack() {
    Buffer b(1.3f);
    b.Add(N(0, 0.12f, 0, 0, W::Noise, 0.8f, 0.001f, 0.04f));  // ignition
    Note roar = N(0.05f, 1.2f, 0, 0, W::Noise, 0.7f, 0.15f, 1.2f);
    // N leaves release at its 10 ms default; 0.4 s lets the thrust fade out instead of stopping
    // abruptly.
    roar.env.release = 0.4f;
    b.Add(roar);
    b.LowPass(1800, 900);
    // Added after the filter, so the saw keeps the overtones that the noise has lost.
    b.Add(N(0.05f, 1.2f, 70, 90, W::Saw, 0.2f, 0.2f, 1.0f));
    return b;
}

Buffer Hoverbike() {
    Buffer b(1.1f);
    // Three harmonics at 1/h of the level: 85, 170 and 255 Hz rise to 160, 320 and 480 Hz. Vibrato
    // depth is a fraction of the frequency, so the three wobble together and stay in tune.
    for (int h = 1; h <= 3; ++h) {
        Note n = N(0, 1.05f, 85.0f * static_cast<float>(h), 160.0f * static_cast<float>(h), W::Saw,
                   0.3f / static_cast<float>(h), 0.08f, 1.0f);
        n.vibratoHz = 22;
        n.vibratoDepth = 0.02f;
        n.env.release = 0.3f;
        b.Add(n);
    }
    b.LowPass(2500);
    // Saturating after the low-pass creates new overtones above its cutoff; swapping the two calls
    // would filter them away.
    b.Drive(2.0f);
    return b;
}

Buffer Trampoline() {
    Buffer b(0.6f);
    Note n = N(0, 0.55f, 180, 520, W::Sine, 0.7f, 0.002f, 0.25f);
    n.vibratoHz = 14;
    // A 12% depth swings the starting 180 Hz by about 22 Hz either way, which makes the boing. The
    // triangle an octave above glides without vibrato.
    n.vibratoDepth = 0.12f;
    b.Add(n);
    b.Add(N(0, 0.55f, 360, 1040, W::Triangle, 0.15f, 0.002f, 0.2f));
    return b;
}

Buffer TrainHorn() {
    Buffer b(1.4f);
    const float chord[] = {311.1f, 370.0f, 466.2f};
    for (float f : chord) {
        // The 4 s decay keeps the level above 70% until the release starts, and the pitch sags by
        // 1.5%, 311.1 to about 306.4 Hz.
        Note n = N(0, 1.3f, f, f * 0.985f, W::Saw, 0.25f, 0.06f, 4.0f);
        n.env.release = 0.25f;
        b.Add(n);
    }
    b.LowPass(2200);
    return b;
}

Buffer CarHorn() {
    Buffer b(0.55f);
    for (float f : {400.0f, 505.0f}) {
        Note n = N(0, 0.5f, f, 0, W::Square, 0.3f, 0.01f, 3.0f);
        n.env.release = 0.05f;
        b.Add(n);
    }
    b.LowPass(3000);
    return b;
}

Buffer Train() {
    Buffer b(2.2f);
    Note rumble = N(0, 2.2f, 0, 0, W::Noise, 0.8f, 0.6f, 3.0f);
    // The rumble swells for 0.6 s and fades from 1.3 s to the end, so the train seems to approach
    // and leave.
    rumble.env.release = 0.9f;
    b.Add(rumble);
    b.LowPass(600, 300);
    for (int i = 0; i < 8; ++i) {  // wheels on rail joints
        Buffer clack(0.06f);
        clack.Add(N(0, 0.06f, 0, 0, W::Noise, 0.6f, 0.0005f, 0.012f));
        clack.BandPass(2500, 1800, 2.0f);
        // Odd clacks come 0.05 s late, so the gaps alternate between 0.25 and 0.15 s: 0.25, 0.50,
        // 0.65, 0.90 s and so on, in pairs.
        const float at = 0.25f + 0.2f * static_cast<float>(i) + (i % 2 ? 0.05f : 0.0f);
        // The gain follows half a sine wave over the eight clacks, from 0.34 up to 0.98 in the
        // middle and back to 0.34.
        b.Mix(clack, at, std::sin(3.14159f * static_cast<float>(i + 1) / 9.0f));
    }
    return b;
}

Buffer Click() {
    Buffer b(0.06f);
    b.Add(N(0, 0.05f, 2100, 1500, W::Sine, 0.6f, 0.0005f, 0.012f));
    b.Add(N(0, 0.01f, 0, 0, W::Noise, 0.3f, 0.0002f, 0.002f));
    return b;
}

Buffer TapPlay() {
    Buffer b(0.6f);
    b.Mix(Whoosh(0.3f, 300, 2500, 1200, 0.6f), 0);
    const int notes[] = {79, 84, 91};
    // The chime lasts 3 * 0.06 + 0.3 = 0.48 s and starts at 0.12 s, so it ends exactly with the
    // 0.6 s buffer.
    b.Mix(Arpeggio(notes, 3, 0.06f, 0.3f, W::Triangle, 0.35f), 0.12f);
    return b;
}

Buffer Beep(float f, float seconds, float amp) {
    Buffer b(seconds + 0.02f);
    // The 5 s decay holds a beep of well under a second nearly level, so the 30 ms release does
    // the fading.
    Note n = N(0, seconds, f, 0, W::Square, amp, 0.003f, 5.0f);
    n.env.release = 0.03f;
    b.Add(n);
    b.Add(N(0, seconds, f * 2, 0, W::Sine, amp * 0.3f, 0.003f, seconds));
    b.LowPass(5000);
    return b;
}

Buffer Countdown() {
    return Beep(880, 0.14f, 0.4f);
}
Buffer Go() {
    return Beep(1318.5f, 0.42f, 0.4f);
}

Buffer GameOver() {
    Buffer b(1.3f);
    const int notes[] = {67, 63, 60, 55};
    // The first three notes last 0.25 s at a spacing of 0.2 s and so overlap slightly. The fourth
    // starts at 0.6 s, lasts 0.7 s and sinks by 3%, from 196 to about 190 Hz.
    for (int i = 0; i < 4; ++i)
        b.Add(N(0.2f * static_cast<float>(i), i == 3 ? 0.7f : 0.25f, NoteHz(notes[i]),
                i == 3 ? NoteHz(notes[i]) * 0.97f : 0, W::Triangle, 0.45f, 0.01f, i == 3 ? 0.35f : 0.2f));
    b.Echo(0.12f, 0.25f, 0.3f);
    return b;
}

Buffer Fanfare(const int* notes, int count, float step, const int* chord, int chordCount, float chordLen) {
    const float chordAt = step * static_cast<float>(count);
    Buffer b(chordAt + chordLen + 0.2f);
    for (int i = 0; i < count; ++i)
        b.Add(
            N(step * static_cast<float>(i), step * 1.3f, NoteHz(notes[i]), 0, W::Square, 0.2f, 0.004f, step));
    for (int i = 0; i < chordCount; ++i) {
        Note n = N(chordAt, chordLen, NoteHz(chord[i]), 0, W::Saw, 0.15f, 0.01f, chordLen * 0.5f);
        n.vibratoHz = 5.5f;
        n.vibratoDepth = 0.004f;
        b.Add(n);
    }
    b.LowPass(6000);
    b.Echo(0.11f, 0.3f, 0.3f);
    return b;
}

Buffer HighScore() {
    const int run[] = {60, 64, 67, 72, 76, 79};
    const int chord[] = {72, 76, 79, 84};
    return Fanfare(run, 6, 0.09f, chord, 4, 0.9f);
}

Buffer Win() {
    const int run[] = {67, 72, 76};
    const int chord[] = {72, 76, 79, 84};
    return Fanfare(run, 3, 0.12f, chord, 4, 0.8f);
}

Buffer Lose() {
    Buffer b(1.4f);
    // Four notes a semitone apart, going down. Only the last gets a glide, 6% or about one more
    // semitone, along with vibrato.
    const float from[] = {NoteHz(58), NoteHz(57), NoteHz(56), NoteHz(55)};
    for (int i = 0; i < 4; ++i) {
        Note n = N(0.28f * static_cast<float>(i), i == 3 ? 0.6f : 0.3f, from[i], i == 3 ? from[i] * 0.94f : 0,
                   W::Saw, 0.3f, 0.02f, 0.4f);
        if (i == 3) n.vibratoHz = 6, n.vibratoDepth = 0.02f;
        b.Add(n);
    }
    b.LowPass(1800);
    return b;
}

}  // namespace

// Appends to out and keeps what is there. Nothing is rendered here: the entries hold function
// pointers, and music stays false by default. The list is copied out, and its strings are
// literals, so they outlive it.
void AddRunEffects(std::vector<Recipe>& out) {
    const Recipe list[] = {
        {"coin.ogg", "two quick bright square blips, B5 then E6", Coin},
        {"swipe.ogg", "a short airy whoosh rising and falling", Swipe},
        {"jump.ogg", "a rising triangle sweep with a puff of air", Jump},
        {"roll.ogg", "a low falling whoosh with a rumble", Roll},
        {"land.ogg", "a soft low thud", Land},
        {"crash.ogg", "a heavy noise burst, a boom and metal clank", Crash},
        {"stumble.ogg", "a thump with a scuff and a short grunt", Stumble},
        {"powerup.ogg", "a fast rising major arpeggio with echo", PowerUp},
        {"key.ogg", "two high bell chimes", Key},
        {"hoverboard.ogg", "a rising zap into a humming board", Hoverboard},
        {"jetpack.ogg", "an ignition pop and a roaring thrust", Jetpack},
        {"hoverbike.ogg", "a buzzing engine revving up", Hoverbike},
        {"trampoline.ogg", "a springy boing", Trampoline},
        {"horn.ogg", "a three-note train horn chord", TrainHorn},
        {"car_horn.ogg", "a two-tone car horn", CarHorn},
        {"train.ogg", "a passing train: rumble and rail clacks", Train},
        {"button.ogg", "a short soft click", Click},
        {"tap_play.ogg", "a whoosh into a rising three-note chime", TapPlay},
        {"countdown.ogg", "a short 880 Hz beep", Countdown},
        {"go.ogg", "a longer, higher beep", Go},
        {"game_over.ogg", "four falling notes ending low", GameOver},
        {"high_score.ogg", "a rising fanfare run into a held chord", HighScore},
        {"win.ogg", "a short winning fanfare", Win},
        {"lose.ogg", "a sad falling brass slide", Lose},
    };
    out.insert(out.end(), std::begin(list), std::end(list));
}

}  // namespace soundgen
