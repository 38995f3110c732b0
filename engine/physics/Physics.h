// Physics queries against the current world's physics system, the way game code asks them:
//   RaycastHit hit;
//   if (Physics::Raycast(origin, Vec3(0, -1, 0), Physics::kInfinity, Layers::Mask({"KVR-Terrain"}), hit)) ...
// A ray that starts inside a collider does not hit that collider. Trigger colliders are found
// unless QueryTriggers::Ignore is passed. With no physics installed nothing is ever found.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace fl {

class Collider;

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr uint32_t kAllLayers = ~0u;
    // Every layer but "Ignore Raycast" (layer 2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

    // The nearest hit along `direction` (need not be normalised) within maxDistance.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                        RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers);
    // Every hit, nearest first; `hits` is replaced. Returns how many.
    static size_t RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                             std::vector<RaycastHit>& hits, QueryTriggers triggers = QueryTriggers::Collide);
    // Colliders whose shape touches or lies within the sphere; `found` is replaced. Returns how many.
    static size_t OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                std::vector<Collider*>& found,
                                QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                uint32_t layerMask = kAllLayers);
    // Brings physics up to date with moved transforms now (queries and steps do this themselves).
    static void SyncTransforms();
};

}  // namespace fl
