// The physics system: registration of colliders and bodies, the fixed step, interpolation, settings.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdio>

#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Rigidbody.h"

namespace fl {

// Keeps colliders and bodies in two packed pointer lists and drives Bullet from them. Each
// object's state stores its slot in the list, with -1 meaning not registered, so registering and
// removing need no search. Registration only lists an object and marks it; the sync at the start
// of a step brings Bullet up to date. A step then runs one tick, gathers contacts inside it,
// writes bodies back and calls the game's callbacks last. Between steps, OnAnimate places
// interpolated bodies, and scene settings arrive through ApplySettings.
PhysicsWorld::PhysicsWorld(bool debugDraw)
    : bullet_(std::make_unique<BulletWorld>(&PhysicsWorld::AfterTick, this)),
      contacts_(std::make_unique<ContactTracker>()),
      debugDraw_(debugDraw) {
    bullet_->world().setGravity(ToBt(gravity_));
    colliders_.reserve(1024);
    candidates_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Objects normally leave before the systems; whatever is left is unlinked so that its component
    // never calls back into a world that is gone.
    for (Collider* c : colliders_) {
        ColliderState& s = *c->physicsState();
        // With the index at -1, a later Unregister, or a body's OnDisable, returns at its first
        // check.
        s.index = s.childIndex = -1;
        s.inserted = false;
        s.body = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->physicsState();
        s.index = -1;
        s.inserted = false;
        s.children.clear();
    }
}

PhysicsWorld* PhysicsWorld::Find() {
    return World::HasCurrent() ? World::Current().GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::AfterTick(btDynamicsWorld* world, float) {
    // Bullet takes a plain function, so the instance comes back through the user pointer given in
    // the constructor. This runs inside stepSimulation, which is why it only gathers and leaves
    // the callbacks to Dispatch.
    auto* self = static_cast<PhysicsWorld*>(world->getWorldUserInfo());
    self->contacts_->Gather(*world->getDispatcher());
}

size_t PhysicsWorld::touchingPairCount() const {
    return contacts_->touchingCount();
}

// --- registration --------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
    ColliderState& s = *collider.physicsState();
    if (s.index >= 0) return;
    s.index = int(colliders_.size());
    colliders_.push_back(&collider);
    s.transform = &collider.transform();
    s.tag.collider = &collider;
    s.syncedParent = collider.gameObject().parent();
    s.inserted = false;
    // Nothing enters Bullet here; these flags leave the work to the sync.
    s.needsAttach = true;
    s.dirty = true;
    s.needsReinsert = false;
}

void PhysicsWorld::Unregister(Collider& collider) {
    ColliderState& s = *collider.physicsState();
    if (s.index < 0) return;
    // Must come first, while the state still describes how the collider sits in Bullet.
    RemoveCollider(collider);
    // The last collider fills the freed slot: removing slot 1 of 4 moves the one in slot 3 to slot
    // 1. List order is therefore not kept. If the collider is itself the last, its index is
    // rewritten here and then set to -1 below, so that order matters.
    Collider* last = colliders_.back();
    colliders_[s.index] = last;
    last->physicsState()->index = s.index;
    colliders_.pop_back();
    s.index = -1;
    s.body = nullptr;
}

void PhysicsWorld::RegisterExisting(const World& world) {
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    for (const auto& root : world.roots()) {
        root->GetComponentsInChildren(bodies);
        root->GetComponentsInChildren(colliders);
    }
    // Objects that have already registered themselves are skipped by the index check in Register.
    for (Rigidbody* b : bodies)
        if (b->isActiveAndEnabled()) Register(*b);
    for (Collider* c : colliders)
        if (c->isActiveAndEnabled()) Register(*c);
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
    collider.physicsState()->dirty = true;
}

void PhysicsWorld::Register(Rigidbody& body) {
    BodyState& s = *body.physicsState();
    if (s.index >= 0) return;
    s.index = int(bodies_.size());
    bodies_.push_back(&body);
    s.transform = &body.transform();
    s.tag.body = &body;
    s.inserted = false;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    BodyState& s = *body.physicsState();
    if (s.index < 0) return;
    RemoveBody(body);
    // Same swap as for colliders, with the same need to clear the index last.
    Rigidbody* last = bodies_.back();
    bodies_[s.index] = last;
    last->physicsState()->index = s.index;
    bodies_.pop_back();
    s.index = -1;
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& body) {
    BodyState& s = *body.physicsState();
    // Without a body in Bullet there is nothing to update; the component's own fields keep the
    // settings.
    if (!s.inserted) return;
    const int flags = FilterFlags(body);
    // Read from Bullet before ConfigureBody runs, because the component already holds the new
    // value.
    const bool wasKinematic = s.body->isKinematicObject();
    if (flags != s.flags || wasKinematic != body.isKinematic()) {
        // Kinematic and dynamic bodies live in different lists of Bullet's and pair differently.
        bullet_->Remove(*s.body);
        ConfigureBody(body);
        s.flags = flags;
        bullet_->Add(*s.body, flags);
    } else {
        ConfigureBody(body);
    }
}

// --- the step ------------------------------------------------------------------------------------

void PhysicsWorld::OnPhysicsStep(float step) {
    SyncTransforms();
    WakeBodiesTouchingMovedColliders();
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->physicsState();
        // Taken after the sync and before the tick, so it includes moves made by the game but not
        // this step's motion.
        if (s.inserted) s.previous = s.body->getWorldTransform();
    }
    bullet_->PairMobileObjects();
    // One Bullet tick of exactly the fixed step; the tick callback collects the contacts.
    bullet_->world().stepSimulation(step, 0);
    ++stepCount_;
    anyStaticMoved_ = false;
    WriteBackBodies();
    // Last, because callbacks may register or remove objects and so change the lists walked above.
    contacts_->Dispatch();
}

void PhysicsWorld::OnAnimate(float, float) {
    const TimeState& t = Time::State();
    const double lag = t.time - t.fixedTime;
    // Share of a fixed step passed since the last one: time 1.015, fixedTime 1.0 and a step of
    // 0.02 give 0.75. A zero step length gives 1 instead of a division by zero.
    const float alpha = t.fixedDeltaTime > 0 ? float(std::clamp(lag / t.fixedDeltaTime, 0.0, 1.0)) : 1.0f;
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->physicsState();
        // Kinematic bodies follow their transform, so drawing them here would overwrite the game's
        // own placement.
        if (!s.inserted || !b->interpolate() || b->isKinematic()) continue;
        // Moved by the game since the physics last wrote it: that move comes first, then the drawing.
        if (s.transform->version() != s.syncedVersion) SyncBody(*b);
        if (s.body->isActive()) DrawInterpolated(*b, alpha);
    }
}

// --- settings ------------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    gravity_ = gravity;
    bullet_->world().setGravity(ToBt(gravity));
    // Bullet also stores gravity in each body, so the bodies already inserted are configured
    // again.
    for (Rigidbody* b : bodies_)
        if (b->physicsState()->inserted) ConfigureBody(*b);
}

void PhysicsWorld::SetLayerCollisions(const LayerMatrix& matrix) {
    // Skips the costly reinsertion when a scene brings the same matrix.
    if (matrix == matrix_) return;
    matrix_ = matrix;
    bullet_->SetMatrix(matrix);
    // Pairs Bullet has already formed were filtered by the old matrix; reinserting makes them form
    // anew.
    ReinsertAll();
}

void PhysicsWorld::SetDefaults(const LayerMatrix& matrix, const Vec3& gravity) {
    defaultMatrix_ = matrix;
    defaultGravity_ = gravity;
    SetLayerCollisions(matrix);
    SetGravity(gravity);
}

std::string PhysicsWorld::ApplySettings(const Json& physics) {
    // Starts from the defaults, not the current values, so nothing carries over from the previous
    // scene. An object holding only the key foo returns "unknown key 'foo'" and applies both
    // defaults.
    LayerMatrix matrix = defaultMatrix_;
    Vec3 gravity = defaultGravity_;
    std::string errors;
    auto note = [&errors](const std::string& message) {
        if (!errors.empty()) errors += "; ";
        errors += message;
    };
    if (physics.is_object()) {
        for (auto it = physics.begin(); it != physics.end(); ++it)
            if (it.key() != "gravity" && it.key() != "ignoreCollisions")
                note("unknown key '" + it.key() + "'");
        if (auto g = physics.find("gravity"); g != physics.end()) {
            float v[3];
            if (ReadFloats(*g, v, 3))
                gravity = Vec3(v[0], v[1], v[2]);
            else
                note("gravity: expected [x, y, z]");
        }
        if (physics.contains("ignoreCollisions")) {
            // A scene's list replaces the default matrix instead of adding to it.
            matrix = LayerMatrix();
            if (std::string e = matrix.Read(physics); !e.empty()) note(e);
        }
    } else if (!physics.is_null()) {
        note("expected an object");
    }
    // Applied even when errors were noted; a part that could not be read does not hold back the
    // others.
    SetLayerCollisions(matrix);
    SetGravity(gravity);
    return errors;
}

void PhysicsWorld::OnSceneLoaded(std::string_view name) {
    const Json& settings = ContentLoader::CurrentSceneSettings();
    // A null value, which ApplySettings accepts silently as all defaults.
    static const Json none;
    auto it = settings.find("physics");
    std::string errors = ApplySettings(it != settings.end() ? *it : none);
    if (!errors.empty())
        std::fprintf(stderr, "error: scene %.*s: physics settings: %s (the rest applies)\n", int(name.size()),
                     name.data(), errors.c_str());
}

}  // namespace fl
