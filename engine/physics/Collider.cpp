// Collider base: shape fields, bounds, and joining or leaving the physics world with its hooks.
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fl {

// Keeps the settings all shapes share and ties the component's life to the physics world. Setters
// only raise flags in the ColliderState allocated here; enabling and disabling register and
// unregister the collider.
Collider::Collider() : state_(std::make_unique<ColliderState>()) {}

Collider::~Collider() = default;

void Collider::SetCenter(const Vec3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    state_->needsReinsert = true;
}

void Collider::ShapeChanged() {
    state_->dirty = true;
}

Bounds Collider::bounds() const {
    if (!isActiveAndEnabled()) return {};
    return geometry().WorldBounds();
}

Rigidbody* Collider::attachedRigidbody() const {
    // The recorded body counts only while the collider has an index and no attachment is pending;
    // otherwise it is looked up through the hierarchy.
    if (state_->index >= 0 && !state_->needsAttach) return state_->body;
    return Rigidbody::NearestTo(gameObject());
}

void Collider::OnEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::Find()) physics->Register(*this);
}

void Collider::OnDisable() {
    // Without an index there is nothing to unregister, so OnDestroy can call this too.
    if (state_->index < 0) return;
    if (PhysicsWorld* physics = PhysicsWorld::Find()) physics->Unregister(*this);
}

void Collider::OnDestroy() {
    OnDisable();
}

}  // namespace fl
