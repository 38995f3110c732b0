// Decoding sound files into AudioClips: OGG Vorbis (stb_vorbis) and WAV (PCM 8/16/24/32-bit or
// 32-bit float, mono or stereo). The kind is told by the file's first bytes, not its name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace fl {

class AudioDecoder {
  public:
    // Null and `error` set when the bytes are not a sound this decoder reads.
    static std::shared_ptr<AudioClip> Decode(const std::vector<uint8_t>& bytes, const std::string& name,
                                             std::string& error);
    static std::shared_ptr<AudioClip> DecodeOgg(const std::vector<uint8_t>& bytes, const std::string& name,
                                                std::string& error);
    static std::shared_ptr<AudioClip> DecodeWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                                std::string& error);
    // Reads and decodes `name`, a path below the content folder ("sounds/coin.ogg"); null and
    // `error` (naming the file) when it is missing or not a sound.
    static std::shared_ptr<AudioClip> Load(const std::string& name, std::string& error);
    // The asset loader. A sound is never worth stopping the game for: a clip that cannot be loaded
    // is said once on stderr and stands in as a silent clip (no samples), which plays nothing.
    static std::shared_ptr<AudioClip> LoadOrSilence(const std::string& name, std::string& error);
};

}  // namespace fl
