// BulletWorld: the Bullet objects one physics world is made of, and the pair filter that keeps
// static colliders from ever pairing with each other (the track moves hundreds of them per step),
// applies the layer matrix and keeps a body's parts apart. Internal to engine/physics.
#pragma once

#include <vector>

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsState.h"

namespace fl {

// A dbvt broadphase that never looks for pairs among static colliders: the track moves hundreds
// of them every step and they overlap each other everywhere. A moved static proxy only updates its
// box; the few proxies that move with bodies look for their pairs each step instead.
class TrackBroadphase : public btDbvtBroadphase {
  public:
    TrackBroadphase();
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    // Adds the pairs of one proxy with everything its box overlaps (the pair filter decides).
    void PairWithOverlapping(btBroadphaseProxy* proxy);
};

class BulletWorld {
  public:
    using TickCallback = void (*)(btDynamicsWorld*, btScalar);
    BulletWorld(TickCallback afterTick, void* userInfo);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDiscreteDynamicsWorld& world() { return *world_; }
    const btDiscreteDynamicsWorld& world() const { return *world_; }
    TrackBroadphase& broadphase() { return *broadphase_; }
    btCollisionDispatcher& dispatcher() { return *dispatcher_; }
    void SetMatrix(const LayerMatrix& matrix) { filter_.matrix = matrix; }
    // Kept between queries so walking the broadphase trees allocates nothing.
    btAlignedObjectArray<const btDbvtNode*> queryStack;

    // The filter bits live in the proxy's group; the mask is unused.
    void Add(btCollisionObject& object, int flags);
    void Add(btRigidBody& body, int flags);
    void Remove(btCollisionObject& object);
    // Drops cached pair algorithms after a shape change and refreshes the box.
    void ShapeReplaced(btCollisionObject& object);
    // Before each step: pairs for everything that moves with a body (static ones never look).
    void PairMobileObjects();

  private:
    struct PairFilter : btOverlapFilterCallback {
        LayerMatrix matrix;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    PairFilter filter_;
    std::vector<btCollisionObject*> mobile_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<TrackBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
};

}  // namespace fl
