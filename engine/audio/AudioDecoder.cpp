// OGG through stb_vorbis, WAV by reading its RIFF chunks with every length checked.
#include "engine/audio/AudioDecoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/content/Assets.h"

namespace fl {
namespace {

// Turns sound files into AudioClips of interleaved 16-bit samples. Load reads the whole file,
// Decode picks the decoder from the first four bytes, and the WAV or OGG path builds the clip.
// Failures return null with a message in `error`; LoadOrSilence replaces that null with an empty
// clip. This limit is tested before the buffer is allocated, and it also keeps sizes from Load
// within the int that stb_vorbis takes.
constexpr size_t kMaxFileBytes = 64u << 20;  // no sound of ours is near this; refuse the absurd

// Assembles little-endian bytes one by one, so `p` needs no alignment. The top byte is widened
// first because shifting it as an int could reach the sign bit.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

struct WavFormat {
    int format = 0;  // 1 PCM, 3 float
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

// Reads one sample at `p` and relies on ReadFormat having admitted only its listed formats. Wider
// integers keep their top 16 bits.
int16_t ToInt16(const uint8_t* p, const WavFormat& f) {
    if (f.format == 3) {
        float v;
        std::memcpy(&v, p, 4);
        // Clamped first, since scaling a value beyond 1 would not fit in 16 bits. 0.5 becomes
        // 16383.
        v = v > 1 ? 1 : (v < -1 ? -1 : v);
        return static_cast<int16_t>(v * 32767.0f);
    }
    switch (f.bits) {
        case 8:
            // 8-bit WAV is unsigned with silence at 128: 0 maps to -32768, 128 to 0 and 255 to
            // 32512.
            return static_cast<int16_t>((int(p[0]) - 128) * 256);
        case 16:
            return static_cast<int16_t>(U16(p));
        case 24:
            return static_cast<int16_t>(U16(p + 1));
        default:
            return static_cast<int16_t>(U16(p + 2));  // 32-bit integer
    }
}

bool ReadFormat(const uint8_t* p, uint32_t size, WavFormat& f, std::string& error) {
    // The comma operator sets the message and then returns false; the decoders use the same form
    // with nullptr. The fields read below end at byte 16.
    if (size < 16) return error = "WAV format chunk too short", false;
    f.format = U16(p);
    f.channels = U16(p + 2);
    f.rate = static_cast<int>(U32(p + 4));
    f.bits = U16(p + 14);
    // The sub-format code takes bytes 24 and 25, hence the size test. A shorter chunk keeps 0xFFFE
    // and is refused below.
    if (f.format == 0xFFFE && size >= 26) f.format = U16(p + 24);  // extensible: the sub-format's code
    const bool pcm = f.format == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool flt = f.format == 3 && f.bits == 32;
    if (!pcm && !flt) return error = "WAV sample format not supported (PCM 8/16/24/32 or float 32)", false;
    if (f.channels < 1 || f.channels > 2) return error = "WAV must be mono or stereo", false;
    if (f.rate < 1000 || f.rate > 192000) return error = "WAV sample rate out of range", false;
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioDecoder::DecodeWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                                   std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return error = "not a RIFF/WAVE file", nullptr;
    WavFormat f;
    bool haveFormat = false;
    size_t at = 12;
    // Walks the chunks, skipping unknown ones, and returns at the first data chunk. The condition
    // guarantees a whole 8-byte header, so the subtraction in the size check cannot wrap.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = U32(chunk + 4);
        if (size > bytes.size() - at - 8) return error = "WAV chunk runs past the end of the file", nullptr;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!ReadFormat(chunk + 8, size, f, error)) return nullptr;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return error = "WAV data before its format", nullptr;
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            clip->sampleRate = f.rate;
            clip->channels = f.channels;
            const size_t step = static_cast<size_t>(f.bits / 8);
            // Dividing before multiplying drops an incomplete last frame: 16 bytes of 24-bit
            // stereo hold 5 whole samples, of which 4 are kept.
            const size_t count =
                size / step / static_cast<size_t>(f.channels) * static_cast<size_t>(f.channels);
            clip->samples.resize(count);
            for (size_t i = 0; i < count; ++i) clip->samples[i] = ToInt16(chunk + 8 + i * step, f);
            return clip;
        }
        // A 5-byte chunk advances by 14: header, data and one pad byte. If the file ends without
        // the pad, `at` passes the end and the loop stops.
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    return error = "WAV has no data chunk", nullptr;
}

std::shared_ptr<AudioClip> AudioDecoder::DecodeOgg(const std::vector<uint8_t>& bytes, const std::string& name,
                                                   std::string& error) {
    int channels = 0, rate = 0;
    short* output = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &output);
    if (frames < 0 || !output) {
        // stb_vorbis allocates the output with malloc and the caller owns it, so each way out
        // frees it. Freeing null does nothing.
        std::free(output);
        return error = "not a readable OGG Vorbis stream", nullptr;
    }
    if (channels < 1 || channels > 2) {
        std::free(output);
        return error = "OGG must be mono or stereo", nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->channels = channels;
    // `frames` counts samples per channel, so the buffer holds frames times channels values.
    clip->samples.assign(output, output + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(output);
    return clip;
}

std::shared_ptr<AudioClip> AudioDecoder::Decode(const std::vector<uint8_t>& bytes, const std::string& name,
                                                std::string& error) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes, name, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes, name, error);
    return error = "neither OGG nor WAV", nullptr;
}

std::shared_ptr<AudioClip> AudioDecoder::Load(const std::string& name, std::string& error) {
    const std::filesystem::path path = Assets::Resolve(name);
    std::error_code ec;
    // The error_code overload reports a missing file through `ec` instead of throwing.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return error = "cannot open " + path.string(), nullptr;
    if (size > kMaxFileBytes) return error = path.string() + " is too large for a sound", nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return error = "cannot read " + path.string(), nullptr;
    // The clip is named after the file without folder or extension: "sfx/hit.ogg" becomes "hit".
    auto clip = Decode(bytes, std::filesystem::path(name).stem().string(), error);
    if (!clip) error = name + ": " + error;
    return clip;
}

std::shared_ptr<AudioClip> AudioDecoder::LoadOrSilence(const std::string& name, std::string& error) {
    if (auto clip = Load(name, error)) return clip;
    // The asset cache keeps the stand-in under this name, so the line is written once per file.
    std::fprintf(stderr, "audio: %s; this sound plays nothing\n", error.c_str());
    // With no samples, the clip has zero frames and zero length, and callers get a usable pointer.
    // `error` still holds the reason.
    auto silent = std::make_shared<AudioClip>();
    silent->name = std::filesystem::path(name).stem().string();
    return silent;
}

}  // namespace fl
