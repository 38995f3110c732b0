// Box collider shape.
#include "engine/physics/BoxCollider.h"

namespace fl {

// Stores the box's local size and builds its world-space geometry from a matrix.
void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    ShapeChanged();
}

ShapeGeometry BoxCollider::GeometryFor(const Mat4& m) const {
    ShapeGeometry g;
    Vec3 scale;
    ShapeGeometry::Decompose(m, g.position, g.rotation, scale);
    g.kind = ShapeKind::Box;
    g.position = Vec3(m * Vec4(center_, 1));
    // Size (2, -4, 2) at scale 1 gives half extents (1, 2, 1).
    g.halfExtents = glm::abs(size_) * scale * 0.5f;
    return g;
}

}  // namespace fl
