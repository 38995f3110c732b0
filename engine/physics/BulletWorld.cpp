// The Bullet world and its pair filter.
#include "engine/physics/BulletWorld.h"

#include <algorithm>

namespace fl {

namespace {

bool IsStatic(int group) {
    return !(group & kFilterMobile);
}

struct PairAdder : btDbvt::ICollide {
    btOverlappingPairCache* pairs;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a != b)
            pairs->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
    }
};

}  // namespace

// Every pair is checked for overlap at each cleanup: there are only pairs with moving things.
TrackBroadphase::TrackBroadphase() {
    m_cupdates = 100;
}

btBroadphaseProxy* TrackBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
    m_deferedcollide = IsStatic(group);
    btBroadphaseProxy* proxy =
        btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    m_deferedcollide = false;
    return proxy;
}

void TrackBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    if (!IsStatic(absProxy->m_collisionFilterGroup)) {
        btDbvtBroadphase::setAabb(absProxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // A static proxy stays in whichever tree it is in (the base would move it back from the fixed
    // tree on every move, which costs two allocations) and never looks for pairs itself.
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    btDbvt& tree = proxy->stage == STAGECOUNT ? m_sets[FIXED_SET] : m_sets[DYNAMIC_SET];
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    tree.update(proxy->leaf, volume);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    m_needcleanup = true;
}

void TrackBroadphase::PairWithOverlapping(btBroadphaseProxy* proxy) {
    const btDbvtNode* leaf = static_cast<btDbvtProxy*>(proxy)->leaf;
    PairAdder adder;
    adder.pairs = m_paircache;
    for (btDbvt& tree : m_sets)
        if (tree.m_root) tree.collideTTpersistentStack(tree.m_root, leaf, adder);
    m_needcleanup = true;
}

BulletWorld::BulletWorld(TickCallback afterTick, void* userInfo)
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<TrackBroadphase>()),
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
    if (flags & kFilterMobile) mobile_.push_back(&object);
}

void BulletWorld::Add(btRigidBody& body, int flags) {
    world_->addRigidBody(&body, flags, -1);
    world_->updateSingleAabb(&body);
    if (flags & kFilterMobile) mobile_.push_back(&body);
}

void BulletWorld::Remove(btCollisionObject& object) {
    world_->removeCollisionObject(&object);
    std::erase(mobile_, &object);
}

void BulletWorld::PairMobileObjects() {
    for (btCollisionObject* object : mobile_)
        if (btBroadphaseProxy* proxy = object->getBroadphaseHandle()) broadphase_->PairWithOverlapping(proxy);
}

void BulletWorld::ShapeReplaced(btCollisionObject& object) {
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
        // Bodies at rest against it lose their contacts with the pairs' algorithms: wake them so
        // that the next step finds the contacts again.
        btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphaseProxy* other = pairs[i].m_pProxy0 == proxy   ? pairs[i].m_pProxy1
                                       : pairs[i].m_pProxy1 == proxy ? pairs[i].m_pProxy0
                                                                     : nullptr;
            auto* body =
                other ? btRigidBody::upcast(static_cast<btCollisionObject*>(other->m_clientObject)) : nullptr;
            if (body) body->activate(true);
        }
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    }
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
