// Collider: the base of the box, sphere and capsule colliders. A collider on an object with a
// Rigidbody, or below one, moves with that body; any other collider is static but follows its
// transform. A trigger collider takes part in no physical response and reports OnTriggerEnter.
// Contact and trigger hooks run on every component of the collider's object and, for a body's
// collider, of the body's object too. Switching a collider off, or its object, takes it out.
#pragma once

#include <memory>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/ShapeGeometry.h"

namespace fl {

class Rigidbody;
struct ColliderState;

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    // Centre of the shape in the object's local space.
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // World-space box around the shape as it is now; empty while the collider is switched off.
    Bounds bounds() const;
    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The shape in the world for a given placement of the object (scale included).
    virtual ShapeGeometry GeometryFor(const Mat4& localToWorld) const = 0;
    ShapeGeometry geometry() const { return GeometryFor(transform().localToWorld()); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The physics module's own record of this collider (null until physics has seen it).
    ColliderState* physicsState() const { return state_.get(); }
    std::unique_ptr<ColliderState>& physicsStateSlot() { return state_; }

  protected:
    // Shape fields changed: physics rebuilds the shape at its next sync.
    void ShapeChanged();
    template <class V>
    void VisitCollider(V& v) {
        v.Field("center", center_);
        v.Field("isTrigger", isTrigger_);
    }

    Vec3 center_{0, 0, 0};
    bool isTrigger_ = false;

  private:
    std::unique_ptr<ColliderState> state_;
};

}  // namespace fl
