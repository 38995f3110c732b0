// Placing blob shadows on the ground.
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace fl {

namespace {
// Works out where a shadow disc lies, and its size and opacity, from the object's height above the
// ground. All shadows share one probe, created on first use.
BlobShadow::GroundProbe& Probe() {
    static BlobShadow::GroundProbe probe;
    return probe;
}
}  // namespace

void BlobShadow::OnEnable() {
    EnabledList<BlobShadow>::Add(this, slot_);
}
void BlobShadow::OnDisable() {
    EnabledList<BlobShadow>::Remove(slot_);
}
void BlobShadow::SetGroundProbe(GroundProbe probe) {
    Probe() = std::move(probe);
}

bool BlobShadow::Place(Vec3& centre, float& discRadius, float& opacity) const {
    const Vec3 from = transform().position() + offset;
    float ground = groundHeight;
    if (Probe() && !Probe()(from, ground)) return false;
    const float height = from.y - ground;
    // Up to 0.5 below the ground still counts as touching it, as t clamps to 0. Testing fadeHeight
    // here keeps the division below valid.
    if (height < -0.5f || fadeHeight <= 0) return false;
    const float t = std::clamp(height / fadeHeight, 0.0f, 1.0f);
    if (t >= 1) return false;
    centre = {from.x, ground, from.z};
    // With the default values and a height of 2.5, t is 0.5: the radius is 0.375 and the opacity
    // 0.275.
    discRadius = radius * (1.0f - 0.5f * t);
    opacity = strength * (1.0f - t);
    return opacity > 0.001f;
}

}  // namespace fl
