// Collider outlines for --physics-debug: one colour per kind of collider.
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fl {

namespace {
// Picks an outline colour for each collider in the simulation and adds its shape's lines to the
// caller's list.
constexpr Color kStatic{0.25f, 0.9f, 0.35f};
constexpr Color kTrigger{1.0f, 0.8f, 0.1f};
constexpr Color kDynamic{0.25f, 0.7f, 1.0f};
constexpr Color kKinematic{0.9f, 0.35f, 0.9f};
constexpr Color kSleeping{0.55f, 0.55f, 0.55f};

Color ColorFor(const Collider& c) {
    // The trigger test comes first, so a trigger on a body keeps the trigger colour.
    if (c.isTrigger()) return kTrigger;
    const Rigidbody* body = c.physicsState()->body;
    if (!body) return kStatic;
    if (body->isKinematic()) return kKinematic;
    return body->IsSleeping() ? kSleeping : kDynamic;
}
}  // namespace

void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& out) {
    // Syncing first brings the inserted flags and shapes up to date with the scene.
    SyncTransforms();
    for (Collider* c : colliders_)
        if (c->physicsState()->inserted) WorldGeometry(*c).AppendOutline(out, ColorFor(*c));
}

}  // namespace fl
