// Reading WAV and OGG: sample formats, and files that are cut short or are not sound at all.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/AudioDecoder.h"
#include "engine/content/Assets.h"

using namespace fl;

namespace {

// Builds small WAV files byte by byte in memory, so that a test can choose each header field and
// the payload on its own. Put16 and Put32 append little-endian numbers, and Wav lays them out in
// file order. Two tests pass such bytes to AudioDecoder::Decode and compare the samples or the
// error text. The last one reads through AudioDecoder::Load, so it sets the content folder first.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8 bytes: 36 more header bytes plus the data, so 8 data
    // bytes give 44.
    Put32(b, static_cast<uint32_t>(36 + data.size()));
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
    Put32(b, 16);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    // Bytes in one frame by whole-number division: stereo 16 bit gives 4, and the 4-bit mono case
    // below gives 0.
    Put16(b, static_cast<uint16_t>(channels * bits / 8));
    Put16(b, bits);
    for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
    Put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

}  // namespace

TEST(DecoderTest, ReadsWavSampleFormats) {
    std::string error;
    // Byte pairs are little-endian: 0x00, 0x40 is 0x4000, or 16384. Four samples in two channels
    // make two frames.
    auto pcm16 = AudioDecoder::Decode(Wav(1, 2, 22050, 16, {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x00, 0x80}),
                                      "a", error);
    ASSERT_TRUE(pcm16) << error;
    EXPECT_EQ(pcm16->channels, 2);
    EXPECT_EQ(pcm16->sampleRate, 22050);
    EXPECT_EQ(pcm16->frames(), 2u);
    EXPECT_EQ(pcm16->samples, (std::vector<int16_t>{16384, -16384, 32767, -32768}));
    EXPECT_FLOAT_EQ(pcm16->length(), 2.0f / 22050);

    // 8-bit samples are unsigned with silence at 128, so 255 becomes (255 - 128) * 256 = 32512 and
    // 0 becomes -32768.
    auto pcm8 = AudioDecoder::Decode(Wav(1, 1, 8000, 8, {128, 255, 0}), "b", error);
    ASSERT_TRUE(pcm8) << error;
    EXPECT_EQ(pcm8->samples, (std::vector<int16_t>{0, 32512, -32768}));

    std::vector<uint8_t> floats(8);
    const float values[] = {0.5f, -2.0f};  // out of range is clamped
    std::memcpy(floats.data(), values, 8);
    auto f32 = AudioDecoder::Decode(Wav(3, 1, 48000, 32, floats), "c", error);
    ASSERT_TRUE(f32) << error;
    // The scale is 32767 with the fraction dropped: 0.5 gives 16383.5, kept as 16383, and -2 is
    // held at -1, giving -32767.
    EXPECT_EQ(f32->samples, (std::vector<int16_t>{16383, -32767}));
}

TEST(DecoderTest, RefusesBrokenFiles) {
    auto cut = Wav(1, 1, 8000, 16, {1, 2, 3, 4});
    cut.resize(cut.size() - 2);  // the data chunk says more than there is
    auto tooManyChannels = Wav(1, 6, 8000, 16, {0, 0});
    auto adpcm = Wav(2, 1, 8000, 4, {0, 0});
    // The OggS signature with only six bytes after it, so there is no stream to decode.
    std::vector<uint8_t> ogg{'O', 'g', 'g', 'S', 0, 2, 0, 0, 9, 9};
    std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o'};
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    for (const Case& c :
         {Case{cut, "runs past the end"}, Case{tooManyChannels, "mono or stereo"},
          Case{adpcm, "not supported"}, Case{ogg, "OGG"}, Case{text, "neither OGG nor WAV"}}) {
        std::string error;
        EXPECT_FALSE(AudioDecoder::Decode(c.bytes, "x", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(DecoderTest, LoadsShippedClipsAndReportsMissingOnes) {
    Assets::SetContentDir(Assets::DefaultContentDir());
    std::string error;
    auto coin = AudioDecoder::Load("sounds/coin.ogg", error);
    ASSERT_TRUE(coin) << error;
    EXPECT_EQ(coin->name, "coin");
    EXPECT_EQ(coin->channels, 1);
    EXPECT_EQ(coin->sampleRate, 44100);
    EXPECT_NEAR(coin->length(), 0.32f, 0.01f);
    EXPECT_FALSE(AudioDecoder::Load("sounds/none.ogg", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}
