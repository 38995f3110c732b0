// AudioClip: a sound decoded into memory as 16-bit PCM (mono or stereo), shared as an asset.
// Files are OGG Vorbis or WAV under content/ (see AudioDecoder.h); the device keeps its own copy
// of the samples once the clip has played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fl {

class AudioClip {
  public:
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved by channel

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Seconds at pitch 1.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0;
    }
};

}  // namespace fl
