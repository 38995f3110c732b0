// Texture: a picture the renderer samples, or a render target cameras draw into (its colour is then
// a texture like any other), or a streamed texture whose owner writes its pixels to the GPU itself.
// Pictures may change (a received picture arrives): each change bumps version(), and the GL
// back-end uploads again on the next draw. Texture coordinates (0, 0) are a picture's bottom-left
// corner, (1, 1) its top-right.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/Image.h"

namespace fl {

enum class TextureFilter { Linear, Nearest };

// What one texel holds: RGBA, or a coverage byte sampled as white with that alpha (glyphs).
enum class TextureFormat : uint8_t { Rgba8, Coverage8 };

class Texture {
  public:
    explicit Texture(Image image);
    // A render target of width × height pixels with a depth buffer.
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height);
    // A texture of width × height texels that keeps no picture in memory: its owner writes rows to
    // the GPU with RenderBackend::WriteTexture (a glyph atlas, the UI's pictures). Rows go up in the
    // order written: row 0 is texture coordinate v = 0.
    static std::shared_ptr<Texture> CreateStreamed(int width, int height, TextureFormat format);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return renderTarget_; }
    bool isStreamed() const { return streamed_; }
    TextureFormat format() const { return format_; }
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
    bool streamed_ = false;
    TextureFormat format_ = TextureFormat::Rgba8;
    uint64_t id_ = 0;
    uint32_t version_ = 1;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace fl
