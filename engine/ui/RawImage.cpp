// RawImage mesh.
#include "engine/ui/RawImage.h"

namespace fl::ui {

UiTextureRef RawImage::mainTexture() const {
    if (texture) return {UiTextureRef::Kind::Rgba, texture};
    return {};
}

Vec2 RawImage::LayoutSize(int axis, float, const UiBuildContext&) {
    if (!texture) return {0, 0};
    return {0, axis == 0 ? float(texture->width()) : float(texture->height())};
}

bool RawImage::ContentChanged(const UiBuildContext&) {
    const uint32_t version = texture ? texture->version() : 0;
    // The version is compared as well as the address, so a texture that stays in place but gets a
    // new version is still rebuilt.
    if (texture.get() == builtTexture_ && version == builtVersion_ && uvRect == builtUv_) return false;
    builtTexture_ = texture.get();
    builtVersion_ = version;
    builtUv_ = uvRect;
    return true;
}

void RawImage::Populate(UiMesh& mesh, const UiRect& rect, const UiBuildContext&) {
    // uvRect counts from the bottom; texture rows count from the top.
    const Vec2 topLeft(uvRect.x, 1 - (uvRect.y + uvRect.w));
    // The v axis is flipped, so the upper edge comes from y plus height: a uvRect of (0, 0.5, 1,
    // 0.5) gives corners (0, 0) and (1, 0.5).
    const Vec2 bottomRight(uvRect.x + uvRect.z, 1 - uvRect.y);
    mesh.AddQuad(rect.min, rect.max(), topLeft, bottomRight, FinalColor());
}

}  // namespace fl::ui
