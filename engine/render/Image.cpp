// Picture coding through stb (the implementations live in Debian's libstb).
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/platform/AtomicFile.h"

namespace fl {

namespace {

// Keeps pictures as packed four-byte RGBA pixels and moves them between memory, encoded bytes and
// files through stb. Load reads a whole file and passes it to Decode, which checks the size in the
// header before unpacking pixels; WritePng runs EncodePng and hands the finished bytes to
// AtomicFile. Both encoders collect their output through a callback that appends to a vector,
// because stb may deliver it in several pieces. Pixel access, flipping and encoding all rely on
// the buffer holding exactly width × height × 4 bytes.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// A negative side becomes 0, which gives an empty picture without pixels.
Image::Image(int width, int height, Rgba8 fill) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

Rgba8 Image::At(int x, int y) const {
    // Reads outside the picture give transparent black, and Set ignores writes there, so callers
    // may run over the edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // In a picture 10 wide, (3, 2) is pixel 2 * 10 + 3 = 23 and starts at byte 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Image::Set(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
}

void Image::FlipVertically() {
    const size_t row = static_cast<size_t>(width_) * 4;
    // Stops at the middle, since going on would swap the rows back. With height 5, rows 0 and 1
    // trade places with 4 and 3, and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        auto top = pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y));
        auto bottom =
            pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height_ - 1 - y));
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
    }
}

// `out` is written only after decoding has succeeded, so a failure leaves its earlier picture as
// it was.
bool Image::Decode(std::span<const uint8_t> bytes, Image& out, std::string& error) {
    // stb takes the length as an int, hence the upper limit.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "no picture data";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Reads just the header, so the side limit is applied before memory for the pixels is
    // requested.
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        error = std::string("not a PNG or JPEG picture (") + stbi_failure_reason() + ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " is too large";
        return false;
    }
    // The last argument asks for four channels whatever the file has; `channels` receives the
    // file's own count.
    stbi_uc* decoded = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!decoded) {
        error = std::string("damaged picture (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width_ = w;
    out.height_ = h;
    out.pixels_.assign(decoded, decoded + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(decoded);
    return true;
}

bool Image::Load(const std::filesystem::path& file, Image& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!Decode(bytes, out, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

std::vector<uint8_t> Image::EncodePng() const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, pixels_.data(), width_ * 4);
    return out;
}

std::vector<uint8_t> Image::EncodeJpeg(int quality) const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    // Without alpha: stb would otherwise ignore it anyway, but three channels make a smaller file.
    std::vector<uint8_t> rgb(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    // `i` steps over four bytes and `j` over three: pixel 2 is copied from byte 8 to byte 6.
    for (size_t i = 0, j = 0; i < pixels_.size(); i += 4, j += 3) {
        rgb[j] = pixels_[i];
        rgb[j + 1] = pixels_[i + 1];
        rgb[j + 2] = pixels_[i + 2];
    }
    stbi_write_jpg_to_func(AppendBytes, &out, width_, height_, 3, rgb.data(), std::clamp(quality, 1, 100));
    return out;
}

bool Image::WritePng(const std::filesystem::path& file, std::string& error) const {
    if (empty()) {
        error = "empty picture";
        return false;
    }
    const std::vector<uint8_t> png = EncodePng();
    // The empty picture was ruled out above, so no bytes here means that the encoder failed.
    if (png.empty()) {
        error = "PNG encoding failed";
        return false;
    }
    // A temporary file of this process, renamed into place: a reader never sees half a picture, and
    // nothing is left behind when the write fails.
    return AtomicFile::Write(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                             error, 0666);
}

}  // namespace fl
