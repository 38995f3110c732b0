// The static query front: forwards to the current world's physics system.
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace fl {

// Stateless front for physics queries: each looks up the current PhysicsWorld and forwards to it,
// and without one reports false, zero or an empty list. The shorter overloads go through the
// fuller ones, which hold the null check.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, QueryTriggers triggers) {
    PhysicsWorld* physics = PhysicsWorld::Find();
    // Without a world, hit is left untouched, so read it only after a true result.
    return physics && physics->Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask) {
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

size_t Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           std::vector<RaycastHit>& hits, QueryTriggers triggers) {
    // Cleared before the lookup, so results of an earlier query do not survive when there is no
    // world.
    hits.clear();
    PhysicsWorld* physics = PhysicsWorld::Find();
    return physics ? physics->RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits) : 0;
}

size_t Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                              std::vector<Collider*>& found, QueryTriggers triggers) {
    found.clear();
    PhysicsWorld* physics = PhysicsWorld::Find();
    return physics ? physics->OverlapSphere(center, radius, layerMask, triggers, found) : 0;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask) {
    std::vector<Collider*> found;
    // Passing found selects the overload that fills a list, with triggers included by default.
    OverlapSphere(center, radius, layerMask, found);
    return found;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* physics = PhysicsWorld::Find()) physics->SyncTransforms();
}

}  // namespace fl
