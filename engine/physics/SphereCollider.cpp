// Sphere collider shape.
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace fl {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

ShapeGeometry SphereCollider::GeometryFor(const Mat4& m) const {
    ShapeGeometry g;
    Vec3 scale;
    ShapeGeometry::Decompose(m, g.position, g.rotation, scale);
    g.kind = ShapeKind::Sphere;
    // Overwrites the position from Decompose, so the center_ offset is rotated and scaled with the
    // object.
    g.position = Vec3(m * Vec4(center_, 1));
    // Radius 0.5 under scale (1, 3, 2) gives 1.5; a negative radius_ counts by its size.
    g.radius = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
    return g;
}

}  // namespace fl
