// ShapeGeometry: where a collider's shape is in the world and how big it is, after its object's
// world scale has been applied. The exact ray, sphere-overlap, bounds and outline tests run on it,
// so queries answer for the shape itself rather than for Bullet's margins.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/physics/DebugLine.h"

namespace fl {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

struct ShapeGeometry {
    ShapeKind kind = ShapeKind::Box;
    Vec3 position{0, 0, 0};  // world centre
    Quat rotation{1, 0, 0, 0};
    Vec3 halfExtents{0, 0, 0};  // box
    float radius = 0;           // sphere and capsule
    float halfHeight = 0;       // capsule: half the distance between its two sphere centres
    int axis = 1;               // capsule: 0 x, 1 y, 2 z of its own frame

    bool operator==(const ShapeGeometry&) const = default;

    // Splits a world matrix into position, rotation and the absolute scale along each local axis.
    static void Decompose(const Mat4& m, Vec3& position, Quat& rotation, Vec3& scale);

    Bounds WorldBounds() const;
    // Nearest entry point along a normalised direction within maxDistance. A ray that starts inside
    // the shape does not hit it.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, float& distance,
                 Vec3& normal) const;
    // Touching counts as overlapping.
    bool OverlapsSphere(const Vec3& center, float sphereRadius) const;
    void AppendOutline(std::vector<DebugLine>& out, const Color& color) const;

    // The same shape seen from another frame (used to keep a body's shapes in the body's frame).
    ShapeGeometry RelativeTo(const Vec3& framePosition, const Quat& frameRotation) const;
    ShapeGeometry FromFrame(const Vec3& framePosition, const Quat& frameRotation) const;
    bool NearlyEquals(const ShapeGeometry& other, float tolerance) const;

  private:
    Vec3 AxisVector() const;
};

}  // namespace fl
