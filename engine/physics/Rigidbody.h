// Rigidbody: puts its object under the physics simulation. The colliders on the object and below
// it (down to the next body) form its shape, and the body collides as the layer of its own object.
// A kinematic body follows its transform and pushes others; a dynamic one is moved by gravity,
// forces and contacts and writes its place back to the transform after every step. Solid contacts
// are reported when at least one side is a dynamic body; trigger entries whenever one side moves
// with a body. Removing or switching off the component takes the body out.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl {

class GameObject;
struct BodyState;

enum class ForceMode {
    Force,           // mass × distance / s², spread over the next step
    Acceleration,    // distance / s², spread over the next step, mass ignored
    Impulse,         // mass × distance / s, at once
    VelocityChange,  // distance / s, at once, mass ignored
};

class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool gravity);
    // Smooths the drawn place between fixed steps (the transform lags the simulation by one step).
    // Game code may still move the transform: the coordinates it changes are taken as they are
    // (the body is teleported, velocities kept, and the drawing restarts there), the others go on
    // being simulated and smoothed.
    bool interpolate() const { return interpolate_; }
    void SetInterpolate(bool interpolate);
    // Characters keep upright: contacts and forces never turn the body.
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    // Where the simulation has the body's object: with interpolation the drawn transform is up to a
    // step behind it. Before the body is in the simulation, the transform's place.
    Vec3 position() const;
    Vec3 velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& velocity);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The switched-on body on `object` or its nearest ancestor that has one, or null.
    static Rigidbody* NearestTo(const GameObject& object);

    template <class V>
    void Visit(V& v) {
        v.Field("mass", mass_);
        v.Field("isKinematic", isKinematic_);
        v.Field("useGravity", useGravity_);
        v.Field("interpolate", interpolate_);
        v.Field("freezeRotation", freezeRotation_);
        v.Method("Sleep", &Rigidbody::Sleep);
        v.Method("WakeUp", &Rigidbody::WakeUp);
    }

    // The physics module's own record of this body (null until physics has seen it).
    BodyState* physicsState() const { return state_.get(); }
    std::unique_ptr<BodyState>& physicsStateSlot() { return state_; }

  private:
    void SettingsChanged();

    float mass_ = 1;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool interpolate_ = false;
    bool freezeRotation_ = false;
    std::unique_ptr<BodyState> state_;
};

}  // namespace fl
