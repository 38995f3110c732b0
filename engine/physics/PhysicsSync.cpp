// Keeping Bullet in step with the scene's colliders: in and out of the world, moved transforms,
// changed shapes. Bodies are in PhysicsBodies.cpp.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fl {

namespace {

// Carries scene changes into Bullet, one collider at a time. A solid collider on a body becomes a
// child shape of that body, while triggers and colliders without a body get a Bullet object of
// their own. SyncTransforms handles bodies first, then colliders, then the compounds queued by
// insertions. SyncCollider compares the collider with what its ColliderState recorded last time
// and then skips, inserts or updates it. Removal must run while the state still names the old
// body.
constexpr float kPlacementTolerance = 1e-5f;
// The broadphase holds a collider's box this much larger all round, so a collider that moves a
// little each step (the track does) only has its box replaced every few steps.
constexpr float kBoxSlack = 0.5f;

// Position and rotation are left out on purpose: they can change on the existing Bullet object,
// whereas a difference here calls for a new shape.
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
            // Bullet's capsule height is the distance between the cap centres, without the caps. A
            // halfHeight of 0.5 with radius 0.25 passes 1.0 and makes a capsule 1.5 long.
            if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, g.halfHeight * 2);
            if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, g.halfHeight * 2);
            return std::make_unique<btCapsuleShape>(g.radius, g.halfHeight * 2);
    }
    return nullptr;
}
}  // namespace

void PhysicsWorld::SetLooseBox(ColliderState& s, bool force, bool translatedOnly) {
    const btVector3& origin = s.object->getWorldTransform().getOrigin();
    // The tight box is kept relative to the origin, so a collider that only moved can reuse it
    // without asking the shape again.
    if (!translatedOnly) {
        s.shape->getAabb(s.object->getWorldTransform(), s.aabbLow, s.aabbHigh);
        s.aabbLow -= origin;
        s.aabbHigh -= origin;
    }
    const btVector3 min = origin + s.aabbLow, max = origin + s.aabbHigh;
    // Nothing is sent while the tight box still fits in the loose one. A box spanning 0..1 on x is
    // held as -0.5..1.5: moved by 0.4 it still fits, moved by 0.6 it reaches 1.6 and is replaced
    // by 0.1..2.1.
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
    // The layer fills the low five bits and the rest are single flags: a trigger riding on a body
    // in layer 8 gives 8 + 256 + 512 = 776.
    return (c.gameObject().layer() & kFilterLayerMask) | (s.body ? kFilterMobile : 0) |
           (c.isTrigger() ? kFilterTrigger : 0);
}

void PhysicsWorld::SyncTransforms() {
    ++syncStamp_;
    for (Rigidbody* b : bodies_) SyncBody(*b);
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    // Rebuilding waits until all colliders are synced, so a body that gains five colliders in one
    // pass is rebuilt once for them.
    for (Rigidbody* b : compoundsToRebuild_) RebuildCompound(*b);
    compoundsToRebuild_.clear();
}

// --- colliders -----------------------------------------------------------------------------------

void PhysicsWorld::SyncCollider(Collider& c) {
    ColliderState& s = *c.physicsState();
    const GameObject& g = c.gameObject();
    const bool layerChanged = s.inserted && !s.body && (g.layer() & kFilterLayerMask) != s.layer;
    if (s.needsReinsert || layerChanged) {
        // Bullet is handed the filter flags when an object is added, so a new layer or trigger
        // state means taking the collider out and inserting it again below.
        RemoveCollider(c);
        s.needsReinsert = false;
        s.needsAttach = true;
    }
    const uint64_t version = s.transform->version();
    // The early way out for a collider at rest: no matrix is read and Bullet is not touched.
    if (s.inserted && !s.needsAttach && !s.dirty && version == s.syncedVersion) return;
    if (g.parent() != s.syncedParent) {
        s.syncedParent = g.parent();
        s.needsAttach = true;
    }
    if (s.needsAttach) {
        Rigidbody* body = FindBody(c);
        if (body != s.body) {
            // Must come before s.body changes, because removal uses the old body to find the
            // compound that holds the shape.
            RemoveCollider(c);
            s.body = body;
        }
        s.needsAttach = false;
    }
    const Mat4& m = s.transform->localToWorld();
    const glm::mat3 basis(m);
    ShapeGeometry geometry;
    // The exact comparison of the basis means any turn or scaling takes the full path; body
    // children always do, as their shape is kept relative to the body.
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
    // A collider removed earlier in this call has its inserted flag cleared, so it comes back
    // through InsertCollider in its new role.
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
        // Stored relative to the body, so the shape follows when the body moves without being
        // updated itself.
        s.local = g.RelativeTo(p, q);
        s.shape = MakeShape(g);
        s.childIndex = int(bs.children.size());
        bs.children.push_back(&c);
        // Counts as inserted already, though the body only takes up the shape when the queue is
        // worked off.
        s.inserted = true;
        if (std::find(compoundsToRebuild_.begin(), compoundsToRebuild_.end(), s.body) ==
            compoundsToRebuild_.end())
            compoundsToRebuild_.push_back(s.body);
        return;
    }
    // A collider coming back with unchanged dimensions keeps its old shape.
    if (!s.shape || !SameDimensions(g, s.geometry)) s.shape = MakeShape(g);
    if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        // The tag lives inside the ColliderState, so that record must stay at the same address
        // while the object exists.
        s.object->setUserPointer(&s.tag);
    }
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    o.setWorldTransform(ToBt(g.position, g.rotation));
    // The object is reused across removals and may have been static, kinematic or a trigger
    // before, so those bits are cleared first.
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
    if (!s.body) SetLooseBox(s, true);  // Bullet itself keeps the boxes of riding triggers
    s.inserted = true;
    if (!s.body) {
        // Entering the world counts as a move for a static collider, just as a later change of
        // place does.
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
    // Only taken out of Bullet; the object and its shape stay in the state for the next insertion.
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
        // The old shape is held until the function returns, so it outlives the switch of pointers
        // and the ShapeReplaced call.
        old = std::move(s.shape);
        s.shape = MakeShape(g);
        o.setCollisionShape(s.shape.get());
        bullet_->ShapeReplaced(o);
    }
    s.geometry = g;
    if (s.body) {
        bullet_->world().updateSingleAabb(&o);
        return;
    }
    // A resize forces a new box, since a shrunken shape would still fit in the old one and keep it
    // too large.
    SetLooseBox(s, resized, translatedOnly);
    s.movedStamp = uint64_t(stepCount_);
    anyStaticMoved_ = true;
}

void PhysicsWorld::UpdateBodyChild(Collider& c, const ShapeGeometry& g) {
    ColliderState& s = *c.physicsState();
    BodyState& bs = *s.body->physicsState();
    Vec3 p;
    Quat q;
    BodyFrame(bs, p, q);
    const ShapeGeometry local = g.RelativeTo(p, q);
    // A body and its collider moving together end up here: both shifted by 3 leave the local place
    // unchanged. The tolerance absorbs rounding from the two world matrices.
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
    // The last argument makes the compound recompute its own bounds, which the world box update
    // below relies on.
    bs.compound->updateChildTransform(s.childIndex, ToBt(local.position, local.rotation), true);
    bullet_->world().updateSingleAabb(bs.body.get());
}

// Takes the objects out of Bullet and adds them back with the flags they already had; shapes and
// poses stay as they are.
void PhysicsWorld::ReinsertAll() {
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->physicsState();
        if (!s.inserted) continue;
        bullet_->Remove(*s.body);
        bullet_->Add(*s.body, s.flags);
    }
    for (Collider* c : colliders_) {
        ColliderState& s = *c->physicsState();
        // Body children have no object of their own in Bullet and went out and in with their body
        // above.
        if (!s.inserted || s.childIndex >= 0) continue;
        bullet_->Remove(*s.object);
        bullet_->Add(*s.object, s.flags);
        // Forced, because the remembered loose box would still fit and the re-added object would
        // never be given it.
        if (!s.body) SetLooseBox(s, true);
    }
}

}  // namespace fl
