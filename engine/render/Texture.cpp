// Texture identity and versions.
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace fl {

namespace {
// Gives each texture an id from one atomic counter, so textures made on different threads still
// get distinct ids, starting at 1. The id stays fixed while version_ rises with each new picture
// or resize.
std::atomic<uint64_t> nextTextureId{1};
}

Texture::Texture(Image image) : image_(std::move(image)), id_(nextTextureId++) {
    width_ = image_.width();
    height_ = image_.height();
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height) {
    // The default constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Texture> t(new Texture());
    t->id_ = nextTextureId++;
    t->renderTarget_ = true;
    t->width_ = std::max(width, 1);
    t->height_ = std::max(height, 1);
    return t;
}

std::shared_ptr<Texture> Texture::CreateStreamed(int width, int height, TextureFormat format) {
    std::shared_ptr<Texture> t(new Texture());
    t->id_ = nextTextureId++;
    t->streamed_ = true;
    t->format_ = format;
    t->width_ = std::max(width, 1);
    t->height_ = std::max(height, 1);
    return t;
}

void Texture::SetImage(Image image) {
    // Render targets and streamed textures keep no CPU picture, so the call leaves them unchanged.
    if (renderTarget_ || streamed_) return;
    image_ = std::move(image);
    width_ = image_.width();
    height_ = image_.height();
    ++version_;
}

void Texture::ResizeRenderTarget(int width, int height) {
    if (!renderTarget_) return;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // Rises even when the size stays the same.
    ++version_;
}

}  // namespace fl
