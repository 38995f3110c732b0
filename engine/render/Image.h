// Image: an RGBA picture in memory, rows from the top. Decodes PNG and JPEG, encodes PNG and JPEG
// (stb_image, stb_image_write). Decoding refuses pictures larger than kMaxSide on a side, so bytes
// from the network cannot ask for a huge allocation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Rgba8.h"

namespace fl {

class Image {
  public:
    static constexpr int kMaxSide = 8192;

    Image() = default;
    Image(int width, int height, Rgba8 fill = {0, 0, 0, 255});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Row-major RGBA bytes, the top row first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }

    // (x, y) counted from the top-left corner.
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 color);
    // (x, y) counted from the bottom-left corner, as screen positions are.
    Rgba8 AtFromBottom(int x, int y) const { return At(x, height_ - 1 - y); }
    void FlipVertically();

    // PNG or JPEG bytes; false and `error` set when they are neither or are damaged.
    static bool Decode(std::span<const uint8_t> bytes, Image& out, std::string& error);
    static bool Load(const std::filesystem::path& file, Image& out, std::string& error);
    std::vector<uint8_t> EncodePng() const;
    // Quality 1..100; alpha is dropped (JPEG has none).
    std::vector<uint8_t> EncodeJpeg(int quality = 85) const;
    // Writes a PNG through a temporary file renamed into place.
    bool WritePng(const std::filesystem::path& file, std::string& error) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace fl
