// Bounds: an axis-aligned box, such as the world extent of a collider or a mesh. A default-made
// Bounds is empty: it contains nothing, and that is what a switched-off collider reports.
#pragma once

#include "engine/core/Math.h"

namespace fl {

class Bounds {
  public:
    Bounds() = default;
    Bounds(const Vec3& center, const Vec3& size)
        : center_(center), extents_(glm::abs(size) * 0.5f), empty_(false) {}
    static Bounds FromMinMax(const Vec3& min, const Vec3& max);

    bool empty() const { return empty_; }
    const Vec3& center() const { return center_; }
    const Vec3& extents() const { return extents_; }
    Vec3 size() const { return extents_ * 2.0f; }
    Vec3 min() const { return center_ - extents_; }
    Vec3 max() const { return center_ + extents_; }

    // Points on the faces count as inside.
    bool Contains(const Vec3& point) const;
    bool Intersects(const Bounds& other) const;
    // Grows to take in the point (an empty box becomes that point).
    void Encapsulate(const Vec3& point);
    void Encapsulate(const Bounds& other);

  private:
    Vec3 center_{0, 0, 0};
    Vec3 extents_{0, 0, 0};
    bool empty_ = true;
};

}  // namespace fl
