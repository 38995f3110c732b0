// What a ray query reports, and whether queries see trigger colliders.
#pragma once

#include "engine/core/Math.h"

namespace fl {

class Collider;
class GameObject;
class Rigidbody;

// Trigger colliders are found by queries unless a caller asks to skip them.
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
};

}  // namespace fl
