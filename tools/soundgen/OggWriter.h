// Writes a float buffer as an OGG Vorbis file through libvorbisenc (variable bit rate).
#pragma once

#include <string>

#include "Synth.h"

namespace soundgen {

// `quality` is Vorbis's -0.1..1 scale (0.3 is about 90 kbit/s for stereo). False and `error` set on failure.
bool WriteOgg(const Buffer& sound, const std::string& path, float quality, std::string& error);

}  // namespace soundgen
