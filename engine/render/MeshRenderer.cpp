// Renderer registration and bounds.
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace fl {

// Each renderer stays in the shared enabled list from OnEnable to OnDisable, with slot_ as its
// handle for removal.
void MeshRenderer::OnEnable() {
    EnabledList<MeshRenderer>::Add(this, slot_);
}
void MeshRenderer::OnDisable() {
    EnabledList<MeshRenderer>::Remove(slot_);
}

Bounds MeshRenderer::worldBounds() const {
    const Vec3 p = transform().position();
    if (!mesh) return Bounds(p, Vec3(0));
    const Mat4& m = transform().localToWorld();
    const Bounds& local = mesh->bounds();
    const Vec3 c = Vec3(m * Vec4(local.center(), 1));
    const Vec3 e = local.size() * 0.5f;
    Vec3 extent{0, 0, 0};
    // Absolute values make the box enclose any rotation: a unit cube turned 45° about y gets an x
    // half-extent of 0.354 + 0.354 = 0.707.
    for (int row = 0; row < 3; ++row)
        extent[row] = std::abs(m[0][row]) * e.x + std::abs(m[1][row]) * e.y + std::abs(m[2][row]) * e.z;
    return Bounds(c, extent * 2.0f);
}

}  // namespace fl
