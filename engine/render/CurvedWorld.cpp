// The curved-world controller in use, and the bend the vertex shader applies, on the CPU for culling.
#include "engine/render/CurvedWorld.h"

#include <algorithm>
#include <cmath>

namespace fl {

// Chooses the bend in use and computes how far it moves a point. Active searches the controllers
// that OnEnable and OnDisable add and remove, and Offset needs a `forwardXZ` of length 1, as
// FlatForward returns it.
void CurvedWorld::OnEnable() {
    EnabledList<CurvedWorld>::Add(this, slot_);
}
void CurvedWorld::OnDisable() {
    EnabledList<CurvedWorld>::Remove(slot_);
}

BendValues CurvedWorld::Active() {
    const CurvedWorld* best = nullptr;
    uint64_t bestOrder = 0;
    for (const auto& e : EnabledList<CurvedWorld>::All())
        if (!best || e.slot->order > bestOrder) {
            best = e.item;
            bestOrder = e.slot->order;
        }
    return best ? best->values() : BendValues{};
}

Vec3 CurvedWorld::Offset(const BendValues& bend, const Vec3& world, const Vec3& cameraPosition,
                         const Vec2& forwardXZ) {
    const Vec3 rel = world - cameraPosition;
    const float d = rel.x * forwardXZ.x + rel.z * forwardXZ.y;
    // Clamped before squaring, or points nearer than the bias would bend too. With xBend 2, xBias
    // 10 and d = 110, sx is 100 and the sideways shift 2 × 10000 × 0.001 = 20.
    const float sx = std::max(0.0f, d - bend.xBias), sy = std::max(0.0f, d - bend.yBias);
    const Vec3 right{forwardXZ.y, 0, -forwardXZ.x};
    return (right * (bend.xBend * sx * sx) + Vec3{0, bend.yBend * sy * sy, 0}) * kScale;
}

Vec2 CurvedWorld::FlatForward(const Vec3& forward) {
    const float len = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (len < 1e-5f) return {0, 1};
    return {forward.x / len, forward.z / len};
}

}  // namespace fl
