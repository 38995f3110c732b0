// What a contact callback receives: the other side of the contact, where the shapes touch and how
// fast they met. Pointers are resolved at the moment of each call; a side destroyed meanwhile reads
// as null, and its handles still tell which object it was.
#pragma once

#include <span>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace fl {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0, 0, 0};   // world space, midway between the two surfaces
    Vec3 normal{0, 1, 0};  // world space, from the other collider toward this one
    float separation = 0;  // negative while the shapes overlap
};

struct Collision {
    Collider* thisCollider = nullptr;  // the receiving side's collider
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, null for a static collider
    Handle colliderHandle;             // identity of the other collider and object, even once gone
    Handle gameObjectHandle;
    // Points of this step's contact (on enter); empty on exit.
    std::span<const ContactPoint> contacts;
    // This side's body velocity minus the other's when the contact was seen (static sides count as 0).
    Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace fl
