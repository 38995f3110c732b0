// Pictures: PNG and JPEG coding, refusal of damaged or oversized data, writing files.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <filesystem>

#include "engine/render/Image.h"

using namespace fl;

namespace {

// Pushes synthetic pictures through encoding, decoding and disk, then compares pixels with the
// source. The gradient gives each column its own red and each row its own green at the sizes used
// here, so a shifted, swapped or flipped picture cannot pass for the right one. PNG has to match
// exactly, JPEG within a tolerance, and damaged input has to fail with a message. The last test
// also fixes the row order and checks what a failed write leaves on disk.
Image Gradient(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y, {static_cast<uint8_t>(x * 255 / w), static_cast<uint8_t>(y * 255 / h), 90, 255});
    return image;
}

}  // namespace

TEST(ImageTest, PngKeepsEveryPixelAndJpegKeepsThePicture) {
    Image picture = Gradient(60, 80);
    // One half-transparent pixel makes the exact PNG comparison cover alpha too, as the gradient
    // alone is opaque throughout.
    picture.Set(0, 0, {255, 0, 0, 128});
    Image back;
    std::string error;
    ASSERT_TRUE(Image::Decode(picture.EncodePng(), back, error)) << error;
    EXPECT_EQ(back.width(), 60);
    EXPECT_EQ(back.height(), 80);
    EXPECT_EQ(back.pixels(), picture.pixels());

    const std::vector<uint8_t> jpeg = picture.EncodeJpeg(80);
    EXPECT_LT(jpeg.size(), picture.pixels().size() / 4) << "a 60 x 80 picture stays small";
    ASSERT_TRUE(Image::Decode(jpeg, back, error)) << error;
    ASSERT_EQ(back.width(), 60);
    int worst = 0;
    double total = 0;
    // A border of two pixels is left out, which also skips the translucent corner; 76 rows of 56
    // columns remain, the divisor used for the average below.
    for (int y = 2; y < 78; ++y)
        for (int x = 2; x < 58; ++x) {
            const Rgba8 a = picture.At(x, y), b = back.At(x, y);
            // The error of a pixel is its worst colour channel, so a large slip in one channel is
            // not averaged away by two good ones.
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            total += d;
            EXPECT_EQ(b.a, 255);
        }
    EXPECT_LE(total / (76 * 56), 4) << "on average";
    EXPECT_LE(worst, 24);
}

TEST(ImageTest, DamagedOrHugeDataIsRefused) {
    Image out;
    std::string error;
    const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    EXPECT_FALSE(Image::Decode(garbage, out, error));
    EXPECT_FALSE(Image::Decode({}, out, error));
    std::vector<uint8_t> png = Gradient(16, 16).EncodePng();
    // Half the file keeps a valid signature and header, so the refusal has to come from the
    // missing picture data.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    EXPECT_FALSE(Image::Decode(truncated, out, error));
    // A header that claims a picture wider than kMaxSide is refused before anything is allocated.
    png[16] = 0, png[17] = 0, png[18] = 0x23, png[19] = 0x28;  // 9000 wide
    // The refusals above may have left text behind; clearing it makes the search below see this
    // call's message alone.
    error.clear();
    EXPECT_FALSE(Image::Decode(png, out, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

TEST(ImageTest, RowsRunFromTheTopAndFilesAreWrittenWhole) {
    Image image(2, 3, {0, 0, 0, 255});
    image.Set(0, 0, {255, 255, 255, 255});
    // Row 2 counted from the bottom of a picture 3 high is row 3 - 1 - 2 = 0 from the top, where
    // the white pixel was set.
    EXPECT_EQ(image.AtFromBottom(0, 2), (Rgba8{255, 255, 255, 255}));
    image.FlipVertically();
    EXPECT_EQ(image.AtFromBottom(0, 0), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(image.At(5, 5), (Rgba8{0, 0, 0, 0})) << "outside reads as transparent black";

    // The process id keeps test processes running side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("fl_image_test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(image.WritePng(dir / "a.png", error)) << error;
    Image loaded;
    ASSERT_TRUE(Image::Load(dir / "a.png", loaded, error)) << error;
    EXPECT_EQ(loaded.pixels(), image.pixels());
    EXPECT_FALSE(image.WritePng(dir / "missing" / "b.png", error));
    EXPECT_FALSE(error.empty());
    // A write that cannot succeed must not leave its temporary file behind either.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing" / "b.png.tmp"));
    EXPECT_FALSE(Image::Load(dir / "none.png", loaded, error));
    std::filesystem::remove_all(dir);
}
