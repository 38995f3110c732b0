// Oscillators, envelopes, filters and effects of the sound generator.
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// One state shared by all noise, so a noise sound depends on how many values were drawn since the
// last Seed. Adding a noise note changes the noise of whatever is rendered after it.
uint64_t gNoise = 0x2545F4914F6CDD1Dull;

// The square stays at 0.8 while the other waves reach 1. The triangle starts at -1, crosses 0 at
// phase 0.25 and peaks at 0.5. Noise ignores the phase, so pitch has no effect on it.
float Osc(Wave w, float phase) {  // phase in cycles, 0..1
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square:
            return phase < 0.5f ? 0.8f : -0.8f;
        case Wave::Saw:
            return 2 * phase - 1;
        case Wave::Triangle:
            return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Noise:
            return Noise::Next();
    }
    return 0;
}

}  // namespace

void Noise::Seed(uint64_t seed) {
    // Shifts and XORs can never leave a state of zero, so a zero seed becomes 1.
    gNoise = seed ? seed : 1;
}

float Noise::Next() {
    gNoise ^= gNoise >> 12;
    gNoise ^= gNoise << 25;
    gNoise ^= gNoise >> 27;
    const uint64_t r = gNoise * 0x2545F4914F6CDD1Dull;
    // The shift keeps the top 24 bits, which a float holds exactly. Dividing by 2^23 gives 0 up to
    // just under 2, hence a result from -1 to just under 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1u << 23) - 1.0f;
}

float Noise::Range(float lo, float hi) {
    return lo + (hi - lo) * (Next() * 0.5f + 0.5f);
}

float NoteHz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Multiplies the parts, so the release fades whatever level the decay has left. With attack 0.01,
// no hold and decay 0.2, the level at 0.21 s is exp(-1), about 0.37. The lower limit on decay
// avoids dividing by zero.
float Envelope::Level(float t, float duration) const {
    if (t < 0 || t > duration) return 0;
    float level = attack > 0 && t < attack ? t / attack : 1.0f;
    const float after = t - attack - hold;
    if (after > 0) level *= std::exp(-after / std::max(decay, 1e-4f));
    const float left = duration - t;
    if (release > 0 && left < release) level *= left / release;
    return level;
}

Buffer::Buffer(float seconds, int channels)
    : channels_(channels),
      data_(static_cast<size_t>(std::max(seconds, 0.0f) * kRate) * static_cast<size_t>(channels), 0.0f) {}

void Buffer::Add(const Note& n) {
    const size_t first = static_cast<size_t>(std::max(n.start, 0.0f) * kRate);
    const size_t count = static_cast<size_t>(n.duration * kRate);
    const float f1 = n.f1 > 0 ? n.f1 : n.f0;
    // The sweep is even in pitch, not in Hz: 200 to 800 Hz passes 400 Hz halfway.
    const float ratio = std::log(f1 / n.f0);
    // Equal-power panning: the squares of both gains add up to 1, so the centre gives 0.707 on
    // each side. Mono buffers ignore pan.
    const float left = channels_ == 2 ? std::sqrt(0.5f * (1 - n.pan)) : 1;
    const float right = channels_ == 2 ? std::sqrt(0.5f * (1 + n.pan)) : 1;
    float phase = 0;
    for (size_t i = 0; i < count && first + i < frames(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0;
        float f = n.f0 * std::exp(ratio * u);
        if (n.vibratoHz > 0) f *= 1 + n.vibratoDepth * std::sin(kTwoPi * n.vibratoHz * t);
        // Adding up the phase keeps the wave continuous while sweep and vibrato change the
        // frequency. The wrap keeps it in the range Osc expects.
        phase += f / kRate;
        phase -= std::floor(phase);
        const float v = Osc(n.wave, phase) * n.amp * n.env.Level(t, n.duration);
        At(first + i, 0) += v * left;
        if (channels_ == 2) At(first + i, 1) += v * right;
    }
}

void Buffer::Mix(const Buffer& other, float start, float gain, float pan) {
    const size_t first = static_cast<size_t>(std::max(start, 0.0f) * kRate);
    const float left = std::sqrt(0.5f * (1 - pan)), right = std::sqrt(0.5f * (1 + pan));
    for (size_t i = 0; i < other.frames() && first + i < frames(); ++i) {
        for (int c = 0; c < channels_; ++c) {
            // With equal channel counts the channels map one to one and pan is ignored. Otherwise
            // channel 0 is the source, panned when mono goes into stereo.
            const int from = other.channels_ == channels_ ? c : 0;
            float v =
                other.data_[i * static_cast<size_t>(other.channels_) + static_cast<size_t>(from)] * gain;
            if (channels_ == 2 && other.channels_ == 1) v *= c == 0 ? left : right;
            At(first + i, c) += v;
        }
    }
}

void Buffer::LowPass(float fromHz, float toHz) {
    if (toHz <= 0) toHz = fromHz;
    for (int c = 0; c < channels_; ++c) {
        float y = 0;
        for (size_t i = 0; i < frames(); ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(std::max<size_t>(frames() - 1, 1));
            const float hz = fromHz * std::pow(toHz / fromHz, u);
            // Share of the gap to the input closed per sample, about 0.13 at 1000 Hz. Computed
            // anew for each frame because the cutoff moves.
            const float a = 1 - std::exp(-kTwoPi * hz / kRate);
            y += a * (At(i, c) - y);
            At(i, c) = y;
        }
    }
}

void Buffer::HighPass(float hz) {
    const float a = std::exp(-kTwoPi * hz / kRate);
    for (int c = 0; c < channels_; ++c) {
        float low = 0;
        for (size_t i = 0; i < frames(); ++i) {
            low = a * low + (1 - a) * At(i, c);
            // What remains after subtracting the low-passed signal is the high part.
            At(i, c) -= low;
        }
    }
}

void Buffer::BandPass(float fromHz, float toHz, float q) {
    for (int c = 0; c < channels_; ++c) {
        float low = 0, band = 0;
        for (size_t i = 0; i < frames(); ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(std::max<size_t>(frames() - 1, 1));
            // The cap of 7350 Hz keeps f at or below 1, since this filter becomes unstable at high
            // tuning values. Both frequencies must be above zero for the sweep.
            const float hz = std::min(fromHz * std::pow(toHz / fromHz, u), kRate / 6.0f);
            const float f = 2 * std::sin(3.14159265f * hz / kRate);
            const float high = At(i, c) - low - band / q;
            band += f * high;
            low += f * band;
            At(i, c) = band;
        }
    }
}

void Buffer::Echo(float delay, float feedback, float mix) {
    // Counted in samples across channels, so a stereo echo stays on its own side.
    const size_t d = static_cast<size_t>(delay * kRate) * static_cast<size_t>(channels_);
    if (d == 0) return;
    std::vector<float> wet(data_.size(), 0.0f);
    // Reads the still dry data_, so the repeats fade by feedback each time: 0.3 with a mix of 0.4
    // gives 0.12, then 0.036. The buffer keeps its length, so later repeats are lost.
    for (size_t i = d; i < data_.size(); ++i) wet[i] = (data_[i - d] + wet[i - d]) * feedback;
    for (size_t i = 0; i < data_.size(); ++i) data_[i] += wet[i] * mix;
}

void Buffer::Drive(float amount) {
    // The division keeps full scale at 1 while quieter samples grow: an amount of 1.5 turns 0.5
    // into about 0.70. The amount must not be zero.
    for (float& v : data_) v = std::tanh(v * amount) / std::tanh(amount);
}

void Buffer::FadeOut(float seconds) {
    const size_t n = std::min(frames(), static_cast<size_t>(seconds * kRate));
    // Walks back from the last frame, which gets gain 0.
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        for (int c = 0; c < channels_; ++c) At(frames() - 1 - i, c) *= g;
    }
}

float Buffer::Peak() const {
    float p = 0;
    for (float v : data_) p = std::max(p, std::abs(v));
    return p;
}

void Buffer::Normalize(float peak) {
    const float p = Peak();
    // Silence has no peak to scale by and stays as it is.
    if (p <= 0) return;
    for (float& v : data_) v *= peak / p;
}

// With 10 frames and a loop of 8, frames 8 and 9 are added onto 0 and 1 before the resize drops
// them. A buffer no longer than the loop is left alone.
void Buffer::WrapTail(size_t loopFrames) {
    if (loopFrames >= frames()) return;
    for (size_t i = loopFrames; i < frames(); ++i)
        for (int c = 0; c < channels_; ++c) At(i - loopFrames, c) += At(i, c);
    data_.resize(loopFrames * static_cast<size_t>(channels_));
}

}  // namespace soundgen
