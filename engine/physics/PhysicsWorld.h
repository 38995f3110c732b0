// PhysicsWorld: the physics system of a World. In each fixed step it brings Bullet up to date with
// the transforms that moved (by their version), steps once, collects the contacts Bullet found,
// compares them with the last step's and then calls OnCollisionEnter / OnCollisionExit /
// OnTriggerEnter on every component of both objects. Callbacks run after Bullet has finished, so
// they may destroy, deactivate or move anything.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/physics/DebugLine.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RaycastHit.h"

class btDynamicsWorld;

namespace fl {

class BulletWorld;
class Collider;
class ContactTracker;
class GameObject;
class Rigidbody;
class World;
struct ColliderState;
struct BodyState;
struct ShapeGeometry;

class PhysicsWorld : public System {
  public:
    explicit PhysicsWorld(bool debugDraw = false);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current world's physics system, or null when none is installed.
    static PhysicsWorld* Find();

    void OnPhysicsStep(float step) override;
    void OnAnimate(float dt, float unscaledDt) override;
    void OnSceneLoaded(std::string_view name) override;

    // Brings Bullet up to date with every moved transform and changed collider or body. Steps and
    // queries do this themselves; only what changed since the last sync costs anything.
    void SyncTransforms();

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& gravity);
    const LayerMatrix& layerCollisions() const { return matrix_; }
    void SetLayerCollisions(const LayerMatrix& matrix);
    // The matrix and gravity used by scenes whose settings name none.
    void SetDefaults(const LayerMatrix& matrix, const Vec3& gravity);
    // Applies a scene's "physics" settings ({"gravity": [x, y, z], "ignoreCollisions": [...]});
    // what is missing takes the defaults. Returns what was wrong, empty when all was well.
    std::string ApplySettings(const nlohmann::json& physics);

    // Queries; see Physics.h. maxDistance may be infinite.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                 QueryTriggers triggers, RaycastHit& hit);
    size_t RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers, std::vector<RaycastHit>& hits);
    size_t OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, QueryTriggers triggers,
                         std::vector<Collider*>& found);

    // Collider outlines for --physics-debug, in world-space lines.
    bool debugDraw() const { return debugDraw_; }
    void SetDebugDraw(bool on) { debugDraw_ = on; }
    void CollectDebugLines(std::vector<DebugLine>& out);

    size_t colliderCount() const { return colliders_.size(); }
    size_t bodyCount() const { return bodies_.size(); }
    int64_t stepCount() const { return stepCount_; }
    size_t touchingPairCount() const;

    // Takes in the colliders and bodies already switched on in `world` (physics installed late).
    void RegisterExisting(const World& world);
    // Called by colliders and bodies as they are switched on, off or changed.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void ShapeChanged(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void BodySettingsChanged(Rigidbody& body);

    // Where physics has a collider now (a body's colliders follow the simulated body).
    ShapeGeometry WorldGeometry(const Collider& collider) const;

  private:
    static void AfterTick(btDynamicsWorld* world, float timeStep);
    // Sync (PhysicsSync.cpp).
    void SyncBody(Rigidbody& body);
    void InsertBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void ConfigureBody(Rigidbody& body);
    void SyncCollider(Collider& collider);
    void InsertCollider(Collider& collider, const ShapeGeometry& geometry);
    void RemoveCollider(Collider& collider);
    void UpdateOwnObject(Collider& collider, const ShapeGeometry& geometry, bool translatedOnly);
    void UpdateBodyChild(Collider& collider, const ShapeGeometry& geometry);
    void SetLooseBox(ColliderState& state, bool force, bool translatedOnly = false);
    void RebuildCompound(Rigidbody& body);
    void ReinsertAll();
    Rigidbody* FindBody(const Collider& collider) const;
    void MarkSubtreeForAttach(Rigidbody& body);
    void WakeBodiesTouchingMovedColliders();
    void WriteBackBodies();
    void TakeGameMove(Rigidbody& body);
    void DrawInterpolated(Rigidbody& body, float alpha);
    int FilterFlags(const Collider& collider) const;
    int FilterFlags(const Rigidbody& body) const;
    // Queries (PhysicsQueries.cpp).
    template <class F>
    void ForEachCandidate(const Vec3& min, const Vec3& max, F&& visit);
    bool Accepts(const Collider& collider, uint32_t layerMask, QueryTriggers triggers) const;
    float WorldReach(const Vec3& origin) const;

    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Rigidbody*> compoundsToRebuild_;
    std::vector<Collider*> candidates_;  // query scratch
    LayerMatrix matrix_;
    LayerMatrix defaultMatrix_;
    Vec3 gravity_{0, -9.81f, 0};
    Vec3 defaultGravity_{0, -9.81f, 0};
    int64_t stepCount_ = 0;
    uint64_t syncStamp_ = 0;
    bool anyStaticMoved_ = false;
    bool debugDraw_ = false;
};

}  // namespace fl
