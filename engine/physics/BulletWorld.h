// BulletWorld: the Bullet objects one physics world is made of, and the pair filter that keeps
// static colliders from ever pairing with each other (the track moves hundreds of them per step),
// applies the layer matrix and keeps a body's parts apart. Internal to engine/physics.
#pragma once

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsState.h"

namespace fl {

class BulletWorld {
  public:
    using TickCallback = void (*)(btDynamicsWorld*, btScalar);
    BulletWorld(TickCallback afterTick, void* userInfo);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDiscreteDynamicsWorld& world() { return *world_; }
    const btDiscreteDynamicsWorld& world() const { return *world_; }
    btDbvtBroadphase& broadphase() { return *broadphase_; }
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

  private:
    struct PairFilter : btOverlapFilterCallback {
        LayerMatrix matrix;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    PairFilter filter_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
};

}  // namespace fl
