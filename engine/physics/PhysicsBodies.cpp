// Keeping Bullet in step with the scene's bodies: in and out of the world, kinematic and dynamic
// settings, their shapes, teleports, and dynamic bodies written back to their transforms.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fl {

namespace {

// A coordinate the game left alone reads back exactly on a root object; through a parent it can be
// off by a rounding of the magnitudes involved. Anything more, however small, is the game's change.
bool Changed(float written, float now, float reach) {
    const float magnitude = std::max({std::abs(written), std::abs(now), reach});
    return std::abs(now - written) > 16 * std::numeric_limits<float>::epsilon() * magnitude;
}

bool Turned(const Quat& written, Quat now) {
    if (glm::dot(written, now) < 0) now = -now;  // the same turn
    for (int i = 0; i < 4; ++i)
        if (Changed(written[i], now[i], 1)) return true;
    return false;
}

// How far from the origin the parent's placement reaches: the scale of the rounding through it.
float ParentReach(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) return 0;
    const Vec3 at = glm::abs(parent->position());
    return std::max({at.x, at.y, at.z});
}

}  // namespace

int PhysicsWorld::FilterFlags(const Rigidbody& b) const {
    const BodyState& s = *b.physicsState();
    return (b.gameObject().layer() & kFilterLayerMask) | kFilterMobile |
           (b.isKinematic() ? 0 : kFilterDynamic) | (s.children.empty() ? kFilterNothing : 0);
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
    if (!b.isKinematic() && (b.interpolate() || s.drawn)) {
        TakeGameMove(b);
        return;
    }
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
    s.writtenPosition = p;
    s.writtenRotation = q;
    s.syncedVersion = s.transform->version();
}

// The game moved a body whose transform shows an interpolated place, a little behind the
// simulation. The coordinates the game changed are teleported there, in the pose before the step
// too, so the drawing restarts from them instead of blending back; the ones it left alone keep
// their simulated values (taking the drawn ones would lose up to a step of motion every time).
// Velocities are kept.
void PhysicsWorld::TakeGameMove(Rigidbody& b) {
    BodyState& s = *b.physicsState();
    Vec3 p;
    Quat q;
    BodyFrame(s, p, q);
    const btTransform toObject = s.offset.inverse();
    btTransform now = s.body->getWorldTransform() * toObject;
    btTransform before = s.previous * toObject;
    btVector3 nowAt = now.getOrigin(), beforeAt = before.getOrigin();
    const float reach = ParentReach(*s.transform);
    for (int i = 0; i < 3; ++i) {
        if (!Changed(s.writtenPosition[i], p[i], reach)) continue;
        nowAt[i] = p[i];
        beforeAt[i] = p[i];
    }
    now.setOrigin(nowAt);
    before.setOrigin(beforeAt);
    if (Turned(s.writtenRotation, q)) {
        now.setRotation(ToBt(q));
        before.setRotation(ToBt(q));
    }
    const btTransform t = now * s.offset;
    s.body->setWorldTransform(t);
    s.body->setInterpolationWorldTransform(t);
    s.previous = before * s.offset;
    s.body->activate(true);
    bullet_->world().updateSingleAabb(s.body.get());
    s.writtenPosition = p;
    s.writtenRotation = q;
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
    s.drawn = false;
    NoteWritten(s);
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
    s.body->activate(true);  // a new shape must be looked at even by a body at rest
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
        // A body that has stopped still gets its simulated place once if the transform shows a drawn one.
        if (s.body->getWorldTransform() == s.previous && !s.drawn) continue;
        const btTransform t = ObjectPose(s);
        Transform& tr = b->transform();
        tr.SetPosition(FromBt(t.getOrigin()));
        if (!b->freezeRotation()) tr.SetRotation(FromBt(t.getRotation()));
        NoteWritten(s);
        s.drawn = false;
        bullet_->world().updateSingleAabb(s.body.get());
    }
}

// Draws an interpolated body between its pose before the last step and its pose now.
void PhysicsWorld::DrawInterpolated(Rigidbody& b, float alpha) {
    BodyState& s = *b.physicsState();
    const btTransform& now = s.body->getWorldTransform();
    const btVector3 p = s.previous.getOrigin().lerp(now.getOrigin(), alpha);
    const btQuaternion q = s.previous.getRotation().slerp(now.getRotation(), alpha);
    const btTransform drawn = btTransform(q, p) * s.offset.inverse();
    Transform& tr = b.transform();
    tr.SetPosition(FromBt(drawn.getOrigin()));
    tr.SetRotation(FromBt(drawn.getRotation()));
    NoteWritten(s);  // the physics' own write: never mistaken for the game's
    s.drawn = true;
}
}  // namespace fl
