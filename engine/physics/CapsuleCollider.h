// CapsuleCollider: a capsule of `radius` and total `height` (end to end) along local axis
// `direction` (0 x, 1 y, 2 z) around `center`. The height follows the world scale along that axis,
// the radius the larger of the other two.
#pragma once

#include "engine/physics/Collider.h"

namespace fl {

class CapsuleCollider : public Collider {
  public:
    using BaseComponent = Collider;

    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);
    ShapeGeometry GeometryFor(const Mat4& localToWorld) const override;

    template <class V>
    void Visit(V& v) {
        VisitCollider(v);
        v.Field("radius", radius_);
        v.Field("height", height_);
        v.Field("direction", direction_);
    }

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace fl
