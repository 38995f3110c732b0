// Rigidbody settings, velocities, forces and sleep; Bullet holds the live values once the body is in.
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"

namespace fl {

namespace {
// Gives game code one interface to a body whether or not Bullet holds it yet. Live decides which:
// it returns the Bullet body once inserted and null before, when velocities and sleep go to
// pending fields in the state instead. Settings such as mass stay in the component and are pushed
// through PhysicsWorld::BodySettingsChanged. OnEnable and OnDisable register and remove the body.
btRigidBody* Live(const BodyState& s) {
    return s.inserted ? s.body.get() : nullptr;
}
}  // namespace

// Created with the component, so the methods below can use the state without a null check.
Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {}

// Defined here because destroying the unique_ptr needs the full BodyState type.
Rigidbody::~Rigidbody() = default;

Rigidbody* Rigidbody::NearestTo(const GameObject& object) {
    // Starts at the object itself; a switched-off body is passed over and the search goes on
    // upwards.
    for (const GameObject* g = &object; g; g = g->parent())
        if (auto* body = g->GetComponent<Rigidbody>(); body && body->isActiveAndEnabled()) return body;
    return nullptr;
}

void Rigidbody::SettingsChanged() {
    if (state_->index < 0) return;
    if (PhysicsWorld* physics = PhysicsWorld::Find()) physics->BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps the division in AddForce finite: a mass of 0 becomes 1e-7.
    mass_ = std::max(mass, 1e-7f);
    SettingsChanged();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool gravity) {
    useGravity_ = gravity;
    SettingsChanged();
}

void Rigidbody::SetInterpolate(bool interpolate) {
    // Needs no push to Bullet, since OnAnimate reads the flag every time.
    interpolate_ = interpolate;
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    SettingsChanged();
}

Vec3 Rigidbody::position() const {
    if (Live(*state_)) return FromBt(ObjectPose(*state_).getOrigin());
    return transform().position();
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = Live(*state_)) return FromBt(b->getLinearVelocity());
    return state_->pendingVelocity;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    btRigidBody* b = Live(*state_);
    if (!b) {
        state_->pendingVelocity = v;
        return;
    }
    if (isKinematic_) return;
    b->setLinearVelocity(ToBt(v));
    // Bullet does not wake a body on a velocity change. Setting zero leaves a sleeping body
    // asleep.
    if (v != Vec3(0)) b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = Live(*state_)) return FromBt(b->getAngularVelocity());
    return state_->pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& v) {
    btRigidBody* b = Live(*state_);
    if (!b) {
        state_->pendingAngularVelocity = v;
        return;
    }
    if (isKinematic_) return;
    b->setAngularVelocity(ToBt(freezeRotation_ ? Vec3(0) : v));
    if (v != Vec3(0)) b->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* b = Live(*state_);
    Vec3 change(0);
    switch (mode) {
        case ForceMode::VelocityChange:
            change = force;
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on mass 2 changes the velocity by 5.
            change = force / mass_;
            break;
        case ForceMode::Force:
        case ForceMode::Acceleration:
            // Forces act through the next step; a body not yet in the world has no step to act in.
            if (!b) return;
            // Bullet divides by mass, so an acceleration is multiplied by it first: 3 on mass 2 is
            // applied as force 6.
            b->applyCentralForce(ToBt(mode == ForceMode::Force ? force : force * mass_));
            b->activate(true);
            return;
    }
    if (!b) {
        // Adds up, so several impulses before insertion all count, whereas SetVelocity replaces
        // the pending value.
        state_->pendingVelocity += change;
        return;
    }
    b->setLinearVelocity(b->getLinearVelocity() + ToBt(change));
    b->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* b = Live(*state_);
    if (!b) {
        state_->pendingSleep = true;
        return;
    }
    if (isKinematic_) return;
    // Velocities are cleared first, or the body would carry on with them when woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    state_->pendingSleep = false;
    if (btRigidBody* b = Live(*state_)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    if (btRigidBody* b = Live(*state_)) return b->getActivationState() == ISLAND_SLEEPING;
    return state_->pendingSleep;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::Find()) physics->Register(*this);
}

void Rigidbody::OnDisable() {
    // Also makes a second call harmless, as when OnDestroy follows OnDisable, and covers a physics
    // world that has already gone.
    if (state_->index < 0) return;
    if (PhysicsWorld* physics = PhysicsWorld::Find()) physics->Unregister(*this);
}

void Rigidbody::OnDestroy() {
    OnDisable();
}

}  // namespace fl
