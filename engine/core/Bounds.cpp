// World-space boxes: containment, intersection, growing.
#include "engine/core/Bounds.h"

namespace fl {

// Keeps boxes as a centre and half-size, so tests compare centre distance with extents on each
// axis. Min 0 and max 4 give centre 2, extent 2. Growing goes back through the corners.
Bounds Bounds::FromMinMax(const Vec3& min, const Vec3& max) {
    return Bounds((min + max) * 0.5f, max - min);
}

bool Bounds::Contains(const Vec3& p) const {
    if (empty_) return false;
    const Vec3 d = glm::abs(p - center_);
    return d.x <= extents_.x && d.y <= extents_.y && d.z <= extents_.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    if (empty_ || other.empty_) return false;
    const Vec3 d = glm::abs(other.center_ - center_);
    const Vec3 reach = extents_ + other.extents_;
    return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
}

void Bounds::Encapsulate(const Vec3& point) {
    if (empty_) {
        *this = Bounds(point, Vec3(0));
        return;
    }
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    // An empty box has its centre at zero, so its corners would wrongly pull in the world origin.
    if (other.empty_) return;
    Encapsulate(other.min());
    Encapsulate(other.max());
}

}  // namespace fl
