// The Bullet world and its pair filter.
#include "engine/physics/BulletWorld.h"

namespace fl {

BulletWorld::BulletWorld(TickCallback afterTick, void* userInfo)
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    // Static colliders sleep; only the ones that moved get new boxes, and the sync does that.
    world_->setForceUpdateAllAabbs(false);
    world_->setInternalTickCallback(afterTick, userInfo, false);
}

BulletWorld::~BulletWorld() {
    // Everything still in the world belongs to colliders and bodies; they are only unlinked here.
    auto& objects = world_->getCollisionObjectArray();
    while (objects.size() > 0) world_->removeCollisionObject(objects[objects.size() - 1]);
}

// Bullet gives a new object a box without the contact margin; the update adds it.
void BulletWorld::Add(btCollisionObject& object, int flags) {
    world_->addCollisionObject(&object, flags, -1);
    world_->updateSingleAabb(&object);
}

void BulletWorld::Add(btRigidBody& body, int flags) {
    world_->addRigidBody(&body, flags, -1);
    world_->updateSingleAabb(&body);
}

void BulletWorld::Remove(btCollisionObject& object) {
    world_->removeCollisionObject(&object);
}

void BulletWorld::ShapeReplaced(btCollisionObject& object) {
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    world_->updateSingleAabb(&object);
}

bool BulletWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const int fa = a->m_collisionFilterGroup, fb = b->m_collisionFilterGroup;
    const int both = fa | fb;
    if (!(both & kFilterMobile) || (both & kFilterNothing)) return false;  // static with static
    if (!matrix.Collides(fa & kFilterLayerMask, fb & kFilterLayerMask)) return false;
    // Solid contacts need a dynamic body; triggers only need something that moves with a body.
    if (!(both & kFilterTrigger) && !(both & kFilterDynamic)) return false;
    if ((fa & kFilterMobile) && (fb & kFilterMobile)) {
        auto* ta = static_cast<const PhysicsTag*>(
            static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
        auto* tb = static_cast<const PhysicsTag*>(
            static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
        if (ta && tb && ta->body == tb->body) return false;  // parts of one body
    }
    return true;
}

}  // namespace fl
