// Keeping Bullet in step with the scene: bodies and colliders in and out, moved transforms, changed
// shapes, and dynamic bodies written back to their transforms after a step.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fl {

namespace {

constexpr float kPlacementTolerance = 1e-5f;
// The broadphase holds a collider's box this much larger all round, so a collider that moves a
// little each step (the track does) only has its box replaced every few steps.
constexpr float kBoxSlack = 0.5f;

bool SameDimensions(const ShapeGeometry& a, const ShapeGeometry& b) {
    return a.kind == b.kind && a.axis == b.axis && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfHeight == b.halfHeight;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeGeometry& g) {
    switch (g.kind) {
        case ShapeKind::Box:
            return std::make_unique<btBoxShape>(ToBt(g.halfExtents));
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(g.radius);
        case ShapeKind::Capsule:
            if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, g.halfHeight * 2);
            if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, g.halfHeight * 2);
            return std::make_unique<btCapsuleShape>(g.radius, g.halfHeight * 2);
    }
    return nullptr;
}

// The frame a body's shapes are kept in: its object's place and turn, without scale.
void BodyFrame(const BodyState& s, Vec3& position, Quat& rotation) {
    Vec3 scale;
    ShapeGeometry::Decompose(s.transform->localToWorld(), position, rotation, scale);
}

}  // namespace

void PhysicsWorld::SetLooseBox(ColliderState& s, bool force, bool translatedOnly) {
    const btVector3& origin = s.object->getWorldTransform().getOrigin();
    if (!translatedOnly) {
        s.shape->getAabb(s.object->getWorldTransform(), s.aabbLow, s.aabbHigh);
        s.aabbLow -= origin;
        s.aabbHigh -= origin;
    }
    const btVector3 min = origin + s.aabbLow, max = origin + s.aabbHigh;
    if (!force && min.x() >= s.boxMin.x() && min.y() >= s.boxMin.y() && min.z() >= s.boxMin.z() &&
        max.x() <= s.boxMax.x() && max.y() <= s.boxMax.y() && max.z() <= s.boxMax.z())
        return;
    const btVector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
    s.boxMin = min - slack;
    s.boxMax = max + slack;
    bullet_->broadphase().setAabb(s.object->getBroadphaseHandle(), s.boxMin, s.boxMax,
                                  &bullet_->dispatcher());
}

int PhysicsWorld::FilterFlags(const Collider& c) const {
    const ColliderState& s = *c.physicsState();
    return (c.gameObject().layer() & kFilterLayerMask) | (s.body ? kFilterMobile : 0) |
           (c.isTrigger() ? kFilterTrigger : 0);
}

int PhysicsWorld::FilterFlags(const Rigidbody& b) const {
    const BodyState& s = *b.physicsState();
    return (b.gameObject().layer() & kFilterLayerMask) | kFilterMobile |
           (b.isKinematic() ? 0 : kFilterDynamic) | (s.children.empty() ? kFilterNothing : 0);
}

void PhysicsWorld::SyncTransforms() {
    ++syncStamp_;
    for (Rigidbody* b : bodies_) SyncBody(*b);
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    for (Rigidbody* b : compoundsToRebuild_) RebuildCompound(*b);
    compoundsToRebuild_.clear();
}

// --- bodies --------------------------------------------------------------------------------------

void PhysicsWorld::SyncBody(Rigidbody& b) {
    BodyState& s = *b.physicsState();
    if (!s.inserted) {
        InsertBody(b);
        return;
    }
    if ((b.gameObject().layer() & kFilterLayerMask) != (s.flags & kFilterLayerMask)) BodySettingsChanged(b);
    if (s.transform->version() == s.syncedVersion) return;
    // Moved by game code: a kinematic body is driven this way; a dynamic one is teleported.
    Vec3 p;
    Quat q;
    BodyFrame(s, p, q);
    const btTransform t = ToBt(p, q) * s.offset;
    s.body->setWorldTransform(t);
    if (!b.isKinematic()) {
        s.body->setInterpolationWorldTransform(t);
        s.body->activate(true);
    }
    bullet_->world().updateSingleAabb(s.body.get());
    s.syncedVersion = s.transform->version();
}

void PhysicsWorld::InsertBody(Rigidbody& b) {
    BodyState& s = *b.physicsState();
    if (!s.body) {
        s.compound = std::make_unique<btCompoundShape>();
        s.placeholder = std::make_unique<btSphereShape>(0.01f);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, s.placeholder.get());
        s.body = std::make_unique<btRigidBody>(info);
        s.body->setUserPointer(&s.tag);
    }
    s.children.clear();
    s.body->setCollisionShape(s.placeholder.get());
    s.offset.setIdentity();
    Vec3 p;
    Quat q;
    BodyFrame(s, p, q);
    const btTransform t = ToBt(p, q);
    s.body->setWorldTransform(t);
    s.body->setInterpolationWorldTransform(t);
    s.previous = t;
    s.syncedVersion = s.transform->version();
    ConfigureBody(b);
    s.body->setLinearVelocity(b.isKinematic() ? btVector3(0, 0, 0) : ToBt(s.pendingVelocity));
    s.body->setAngularVelocity(b.isKinematic() || b.freezeRotation() ? btVector3(0, 0, 0)
                                                                     : ToBt(s.pendingAngularVelocity));
    s.body->clearForces();
    s.pendingVelocity = s.pendingAngularVelocity = Vec3(0);
    s.flags = FilterFlags(b);
    bullet_->Add(*s.body, s.flags);
    s.inserted = true;
    if (s.pendingSleep && !b.isKinematic()) s.body->setActivationState(ISLAND_SLEEPING);
    s.pendingSleep = false;
    MarkSubtreeForAttach(b);
}

void PhysicsWorld::ConfigureBody(Rigidbody& b) {
    btRigidBody& body = *b.physicsState()->body;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.isKinematic()) {
        // Bullet's kinematic bodies have no mass of their own and never sleep.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT |
                               btCollisionObject::CF_STATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(b.mass(), inertia);
        body.setMassProps(b.mass(), inertia);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.useGravity() && !b.isKinematic() ? ToBt(gravity_) : btVector3(0, 0, 0));
    body.setAngularFactor(b.freezeRotation() ? 0.0f : 1.0f);
    if (b.freezeRotation()) body.setAngularVelocity(btVector3(0, 0, 0));
    body.setDamping(0, 0.05f);
    body.setSleepingThresholds(0.1f, 0.1f);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    BodyState& s = *b.physicsState();
    std::erase(compoundsToRebuild_, &b);
    if (!s.inserted) return;
    bullet_->Remove(*s.body);
    for (Collider* c : s.children) {
        ColliderState& cs = *c->physicsState();
        cs.inserted = false;
        cs.childIndex = -1;
        cs.body = nullptr;
        cs.needsAttach = true;
    }
    s.children.clear();
    while (s.compound->getNumChildShapes() > 0)
        s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
    s.body->setCollisionShape(s.placeholder.get());
    s.offset.setIdentity();
    // Triggers riding on the body become static (or join another body) at the next sync.
    for (Collider* c : colliders_) {
        ColliderState& cs = *c->physicsState();
        if (cs.body != &b) continue;
        RemoveCollider(*c);
        cs.body = nullptr;
        cs.needsAttach = true;
    }
    s.inserted = false;
}

void PhysicsWorld::MarkSubtreeForAttach(Rigidbody& b) {
    candidates_.clear();
    b.gameObject().GetComponentsInChildren(candidates_);
    for (Collider* c : candidates_) c->physicsState()->needsAttach = true;
    candidates_.clear();
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    Rigidbody* body = Rigidbody::NearestTo(c.gameObject());
    return body && body->physicsState()->inserted ? body : nullptr;
}

// A body with one collider takes that collider's shape directly, with Bullet's frame on the shape
// (a compound allocates for every new pair it meets); with more it gets a compound of them all.
void PhysicsWorld::RebuildCompound(Rigidbody& b) {
    BodyState& s = *b.physicsState();
    if (!s.inserted) return;
    const btTransform object = ObjectPose(s);
    const btTransform previousObject = s.previous * s.offset.inverse();
    btCompoundShape& compound = *s.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    btCollisionShape* shape = s.placeholder.get();
    s.offset.setIdentity();
    if (s.children.size() == 1) {
        ColliderState& cs = *s.children[0]->physicsState();
        cs.childIndex = 0;
        shape = cs.shape.get();
        s.offset = ToBt(cs.local.position, cs.local.rotation);
    } else if (!s.children.empty()) {
        for (size_t i = 0; i < s.children.size(); ++i) {
            ColliderState& cs = *s.children[i]->physicsState();
            cs.childIndex = int(i);
            compound.addChildShape(ToBt(cs.local.position, cs.local.rotation), cs.shape.get());
        }
        shape = &compound;
    }
    s.body->setCollisionShape(shape);
    s.body->setWorldTransform(object * s.offset);
    s.body->setInterpolationWorldTransform(object * s.offset);
    s.previous = previousObject * s.offset;
    const int flags = FilterFlags(b);
    if (flags != s.flags) {
        bullet_->Remove(*s.body);
        ConfigureBody(b);
        s.flags = flags;
        bullet_->Add(*s.body, flags);
    } else {
        ConfigureBody(b);
        bullet_->ShapeReplaced(*s.body);
    }
}

// --- colliders -----------------------------------------------------------------------------------

void PhysicsWorld::SyncCollider(Collider& c) {
    ColliderState& s = *c.physicsState();
    const GameObject& g = c.gameObject();
    const bool layerChanged = s.inserted && !s.body && (g.layer() & kFilterLayerMask) != s.layer;
    if (s.needsReinsert || layerChanged) {
        RemoveCollider(c);
        s.needsReinsert = false;
        s.needsAttach = true;
    }
    const uint64_t version = s.transform->version();
    if (s.inserted && !s.needsAttach && !s.dirty && version == s.syncedVersion) return;
    if (g.parent() != s.syncedParent) {
        s.syncedParent = g.parent();
        s.needsAttach = true;
    }
    if (s.needsAttach) {
        Rigidbody* body = FindBody(c);
        if (body != s.body) {
            RemoveCollider(c);
            s.body = body;
        }
        s.needsAttach = false;
    }
    const Mat4& m = s.transform->localToWorld();
    const glm::mat3 basis(m);
    ShapeGeometry geometry;
    const bool translatedOnly = s.inserted && !s.dirty && s.childIndex < 0 && basis == s.basis;
    if (translatedOnly) {
        // Only moved (the track's usual case): the turn and size are those of the last sync.
        geometry = s.geometry;
        geometry.position = Vec3(m * Vec4(c.center(), 1));
    } else {
        geometry = c.GeometryFor(m);
        s.basis = basis;
    }
    s.syncedVersion = version;
    s.dirty = false;
    if (!s.inserted)
        InsertCollider(c, geometry);
    else if (s.childIndex >= 0)
        UpdateBodyChild(c, geometry);
    else
        UpdateOwnObject(c, geometry, translatedOnly);
}

void PhysicsWorld::InsertCollider(Collider& c, const ShapeGeometry& g) {
    ColliderState& s = *c.physicsState();
    s.layer = c.gameObject().layer() & kFilterLayerMask;
    s.tag.collider = &c;
    s.tag.body = s.body;
    if (s.body && !c.isTrigger()) {
        BodyState& bs = *s.body->physicsState();
        Vec3 p;
        Quat q;
        BodyFrame(bs, p, q);
        s.local = g.RelativeTo(p, q);
        s.shape = MakeShape(g);
        s.childIndex = int(bs.children.size());
        bs.children.push_back(&c);
        s.inserted = true;
        if (std::find(compoundsToRebuild_.begin(), compoundsToRebuild_.end(), s.body) ==
            compoundsToRebuild_.end())
            compoundsToRebuild_.push_back(s.body);
        return;
    }
    if (!s.shape || !SameDimensions(g, s.geometry)) s.shape = MakeShape(g);
    if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setUserPointer(&s.tag);
    }
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    o.setWorldTransform(ToBt(g.position, g.rotation));
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Static colliders sleep: Bullet leaves their boxes alone and the sync moves them.
    o.forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s.geometry = g;
    s.flags = FilterFlags(c);
    bullet_->Add(o, s.flags);
    SetLooseBox(s, true);
    s.inserted = true;
    if (!s.body) {
        s.movedStamp = uint64_t(stepCount_);
        anyStaticMoved_ = true;
    }
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderState& s = *c.physicsState();
    if (!s.inserted) return;
    s.inserted = false;
    if (s.childIndex >= 0 && s.body) {
        // The compound must let go of the shape now: the collider may be on its way out.
        BodyState& bs = *s.body->physicsState();
        std::erase(bs.children, &c);
        s.childIndex = -1;
        RebuildCompound(*s.body);
        return;
    }
    s.childIndex = -1;
    if (s.object) bullet_->Remove(*s.object);
}

void PhysicsWorld::UpdateOwnObject(Collider& c, const ShapeGeometry& g, bool translatedOnly) {
    ColliderState& s = *c.physicsState();
    btCollisionObject& o = *s.object;
    const bool resized = !translatedOnly && !SameDimensions(g, s.geometry);
    std::unique_ptr<btCollisionShape> old;
    if (translatedOnly) {
        btTransform t = o.getWorldTransform();
        t.setOrigin(ToBt(g.position));
        o.setWorldTransform(t);
    } else {
        o.setWorldTransform(ToBt(g.position, g.rotation));
    }
    if (resized) {
        old = std::move(s.shape);
        s.shape = MakeShape(g);
        o.setCollisionShape(s.shape.get());
        bullet_->ShapeReplaced(o);
    }
    SetLooseBox(s, resized, translatedOnly);
    s.geometry = g;
    if (!s.body) {
        s.movedStamp = uint64_t(stepCount_);
        anyStaticMoved_ = true;
    }
}

void PhysicsWorld::UpdateBodyChild(Collider& c, const ShapeGeometry& g) {
    ColliderState& s = *c.physicsState();
    BodyState& bs = *s.body->physicsState();
    Vec3 p;
    Quat q;
    BodyFrame(bs, p, q);
    const ShapeGeometry local = g.RelativeTo(p, q);
    if (local.NearlyEquals(s.local, kPlacementTolerance)) return;
    const bool resized = !SameDimensions(local, s.local);
    s.local = local;
    if (resized) {
        // The compound still points at the old shape; rebuild before it goes.
        std::unique_ptr<btCollisionShape> old = std::move(s.shape);
        s.shape = MakeShape(local);
        RebuildCompound(*s.body);
        return;
    }
    if (bs.children.size() == 1) {
        RebuildCompound(*s.body);  // the body's frame sits on this shape
        return;
    }
    bs.compound->updateChildTransform(s.childIndex, ToBt(local.position, local.rotation), true);
    bullet_->world().updateSingleAabb(bs.body.get());
}

void PhysicsWorld::ReinsertAll() {
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->physicsState();
        if (!s.inserted) continue;
        bullet_->Remove(*s.body);
        bullet_->Add(*s.body, s.flags);
    }
    for (Collider* c : colliders_) {
        ColliderState& s = *c->physicsState();
        if (!s.inserted || s.childIndex >= 0) continue;
        bullet_->Remove(*s.object);
        bullet_->Add(*s.object, s.flags);
    }
}

// --- around the step -----------------------------------------------------------------------------

void PhysicsWorld::WakeBodiesTouchingMovedColliders() {
    if (!anyStaticMoved_) return;
    btCollisionDispatcher& d = bullet_->dispatcher();
    const uint64_t now = uint64_t(stepCount_);
    auto moved = [now](const btCollisionObject* o) {
        auto* tag = static_cast<const PhysicsTag*>(o->getUserPointer());
        return tag && tag->collider && !tag->body && tag->collider->physicsState()->movedStamp == now;
    };
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        auto* o0 = const_cast<btCollisionObject*>(m->getBody0());
        auto* o1 = const_cast<btCollisionObject*>(m->getBody1());
        // A body asleep on a static collider that moved must notice that its support went away.
        if (o1->getActivationState() == ISLAND_SLEEPING && btRigidBody::upcast(o1) && moved(o0))
            o1->activate(true);
        if (o0->getActivationState() == ISLAND_SLEEPING && btRigidBody::upcast(o0) && moved(o1))
            o0->activate(true);
    }
}

void PhysicsWorld::WriteBackBodies() {
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->physicsState();
        if (!s.inserted || b->isKinematic()) continue;
        if (s.body->getWorldTransform() == s.previous) continue;
        const btTransform t = ObjectPose(s);
        Transform& tr = b->transform();
        tr.SetPosition(FromBt(t.getOrigin()));
        if (!b->freezeRotation()) tr.SetRotation(FromBt(t.getRotation()));
        tr.localToWorld();  // re-arms the version for the next change
        s.syncedVersion = tr.version();
        bullet_->world().updateSingleAabb(s.body.get());
    }
}

}  // namespace fl
