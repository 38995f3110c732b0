// Capsule collider shape.
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace fl {

// The setters store values as given and mark the shape dirty; GeometryFor does the tidying, taking
// absolute sizes and clamping the axis to 0..2.
void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    ShapeChanged();
}

ShapeGeometry CapsuleCollider::GeometryFor(const Mat4& m) const {
    ShapeGeometry g;
    Vec3 scale;
    ShapeGeometry::Decompose(m, g.position, g.rotation, scale);
    g.kind = ShapeKind::Capsule;
    g.position = Vec3(m * Vec4(center_, 1));
    g.axis = std::clamp(direction_, 0, 2);
    g.radius = std::abs(radius_) * std::max(scale[(g.axis + 1) % 3], scale[(g.axis + 2) % 3]);
    const float height = std::abs(height_) * scale[g.axis];
    // The height includes both round caps: the defaults at scale 1 give 2 * 0.5 - 0.5 = 0.5. A
    // height below the diameter gives 0, a sphere.
    g.halfHeight = std::max(0.0f, height * 0.5f - g.radius);
    return g;
}

}  // namespace fl
