// Decoding pictures for the UI. Oversized pictures are refused before any allocation, so bytes from
// the network cannot ask for gigabytes.
#include "engine/ui/UiTexture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>

#include "engine/content/Assets.h"

namespace fl::ui {

namespace {
// Holds RGBA pixels in memory and decodes them from files or bytes. Load reads a whole file and
// passes it to Decode, which checks the size in the header, decodes and builds the texture;
// failures return null with a message in error. Each texture gets its own id, and SetPixels keeps
// that id but raises the version, so a cache can tell changed pixels from another picture.
constexpr int kMaxSide = 8192;

uint64_t NextId() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}
}  // namespace

UiTexture::UiTexture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(NextId()) {
    // Makes the buffer fit the size: a 2x2 picture holds 16 bytes, missing ones become zero
    // (transparent black) and extra ones are cut.
    pixels_.resize(size_t(width_) * size_t(height_) * 4, 0);
}

void UiTexture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    pixels_.resize(size_t(width_) * size_t(height_) * 4, 0);
    ++version_;
}

std::shared_ptr<UiTexture> UiTexture::Decode(std::span<const uint8_t> bytes, std::string& error, int maxSide) {
    int w = 0, h = 0, channels = 0;
    if (bytes.empty() || !stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels)) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    // A caller can only lower the limit: a maxSide of 10000 still gives 8192, and 512 gives 512.
    if (w <= 0 || h <= 0 || w > std::min(maxSide, kMaxSide) || h > std::min(maxSide, kMaxSide)) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " is too large";
        return nullptr;
    }
    // The final 4 asks for four channels whatever the file has, which the size computation below
    // relies on.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        error = std::string("cannot decode picture: ") + stbi_failure_reason();
        return nullptr;
    }
    std::vector<uint8_t> rgba(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return std::make_shared<UiTexture>(w, h, std::move(rgba));
}

std::shared_ptr<UiTexture> UiTexture::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texture = Decode(bytes, error);
    if (!texture) error = file.string() + ": " + error;
    return texture;
}

void UiTexture::RegisterLoader() {
    Assets::RegisterLoader<UiTexture>(
        [](const std::string& name, std::string& error) { return Load(Assets::Resolve(name), error); });
}

}  // namespace fl::ui
