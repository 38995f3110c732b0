// UiTexture: an RGBA picture for the UI (sprite atlases, pictures shown by RawImage), rows from the
// top, kept in memory. The UI renderer uploads it on first use and again after every change
// (version() tells). Loaded from PNG or JPEG with stb_image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fl::ui {

class UiTexture {
  public:
    UiTexture(int width, int height, std::vector<uint8_t> rgba);

    static std::shared_ptr<UiTexture> Load(const std::filesystem::path& file, std::string& error);
    // PNG or JPEG bytes (a downloaded picture); null and `error` set when they are neither or the
    // picture is larger than maxSide on a side (checked before anything is decoded).
    static std::shared_ptr<UiTexture> Decode(std::span<const uint8_t> bytes, std::string& error, int maxSide = 8192);
    // Assets::Load<UiTexture>("ui/x.png").
    static void RegisterLoader();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);

    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

  private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint32_t version_ = 1;
};

}  // namespace fl::ui
