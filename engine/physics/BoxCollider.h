// BoxCollider: a box of `size` (local units, scaled by the object's world scale) around `center`.
#pragma once

#include "engine/physics/Collider.h"

namespace fl {

class BoxCollider : public Collider {
  public:
    using BaseComponent = Collider;

    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);
    ShapeGeometry GeometryFor(const Mat4& localToWorld) const override;

    template <class V>
    void Visit(V& v) {
        VisitCollider(v);
        v.Field("size", size_);
    }

  private:
    Vec3 size_{1, 1, 1};
};

}  // namespace fl
