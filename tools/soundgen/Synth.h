// A small synthesiser for the game's sound effects and music: oscillators with pitch sweeps,
// noise, envelopes, filters and a few effects, all on float buffers at one sample rate.
// Everything is deterministic (noise comes from a seeded generator), so the tool makes the same
// files every time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Attack (linear) then an exponential fall; `hold` seconds at full level in between; `release`
// seconds of linear fade at the very end of the note.
struct Envelope {
    float attack = 0.005f;
    float hold = 0;
    float decay = 0.2f;  // seconds for the level to fall to about a third (time constant)
    float release = 0.01f;
    float Level(float t, float duration) const;
};

struct Note {
    float start = 0;  // seconds
    float duration = 0.2f;
    float f0 = 440;  // frequency at the start
    float f1 = 0;    // frequency at the end (0: same as f0); the sweep is exponential
    Wave wave = Wave::Sine;
    float amp = 0.5f;
    Envelope env;
    float vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the frequency
    float pan = 0;                          // -1 left .. 1 right (stereo buffers)
};

class Buffer {
  public:
    explicit Buffer(float seconds, int channels = 1);
    int channels() const { return channels_; }
    size_t frames() const { return data_.size() / static_cast<size_t>(channels_); }
    float seconds() const { return static_cast<float>(frames()) / kRate; }
    std::vector<float>& data() { return data_; }
    const std::vector<float>& data() const { return data_; }
    float& At(size_t frame, int channel) {
        return data_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
    }

    void Add(const Note& n);  // mixes a note in
    void Mix(const Buffer& other, float start, float gain = 1,
             float pan = 0);                     // mixes a mono or same-shaped buffer in
    void LowPass(float fromHz, float toHz = 0);  // one-pole, cutoff swept over the buffer
    void HighPass(float hz);
    void BandPass(float fromHz, float toHz, float q);  // state-variable, swept
    void Echo(float delay, float feedback, float mix);
    void Drive(float amount);  // soft saturation (tanh)
    void FadeOut(float seconds);
    void Normalize(float peak);  // scales so the loudest sample is `peak`
    float Peak() const;
    void WrapTail(size_t loopFrames);  // folds what rings past the loop end onto its start

  private:
    int channels_;
    std::vector<float> data_;
};

// The generator's one noise stream.
class Noise {
  public:
    static void Seed(uint64_t seed);
    static float Next();  // -1..1
    static float Range(float lo, float hi);
};

float NoteHz(int midi);  // 69 = A4 = 440 Hz

}  // namespace soundgen
