// Texture: a picture the renderer samples, or a render target cameras draw into (its colour is then
// a texture like any other). Pictures may change (a glyph atlas grows, a received picture arrives):
// each change bumps version(), and the GL back-end uploads again on the next draw.
// Texture coordinates (0, 0) are the picture's bottom-left corner, (1, 1) its top-right.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/Image.h"

namespace fl {

enum class TextureFilter { Linear, Nearest };

class Texture {
  public:
    explicit Texture(Image image);
    // A render target of width × height pixels with a depth buffer.
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return renderTarget_; }
    // The CPU picture (empty for a render target; read one back with RenderSystem::ReadPixels).
    const Image& image() const { return image_; }
    void SetImage(Image image);
    // Resizes a render target (its contents are lost).
    void ResizeRenderTarget(int width, int height);

    TextureFilter filter = TextureFilter::Linear;
    bool repeat = false;  // wrap texture coordinates instead of clamping them

    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

  private:
    Texture() = default;
    Image image_;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    uint64_t id_ = 0;
    uint32_t version_ = 1;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace fl
