// SphereCollider: a sphere of `radius` around `center`; the radius follows the largest axis of the
// object's world scale.
#pragma once

#include "engine/physics/Collider.h"

namespace fl {

class SphereCollider : public Collider {
  public:
    using BaseComponent = Collider;

    float radius() const { return radius_; }
    void SetRadius(float radius);
    ShapeGeometry GeometryFor(const Mat4& localToWorld) const override;

    template <class V>
    void Visit(V& v) {
        VisitCollider(v);
        v.Field("radius", radius_);
    }

  private:
    float radius_ = 0.5f;
};

}  // namespace fl
