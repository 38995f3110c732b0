// The physics module's own records of colliders and bodies, and the conversions between glm and
// Bullet. Internal to engine/physics: it brings in Bullet's headers.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/ShapeGeometry.h"

namespace fl {

class Collider;
class GameObject;
class Rigidbody;

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// Bits of a broadphase proxy's filter group, read by the pair filter without touching the objects.
enum FilterBits : int {
    kFilterLayerMask = 31,
    kFilterMobile = 1 << 8,  // moves with a body (the body itself or a trigger riding on it)
    kFilterTrigger = 1 << 9,
    kFilterDynamic = 1 << 10,  // a non-kinematic body
    kFilterNothing = 1 << 11,  // collides with nothing (a body without colliders)
};

// What a Bullet object's user pointer names: a collider's own object, or a body's compound.
struct PhysicsTag {
    Collider* collider = nullptr;  // null for a body's compound object
    Rigidbody* body = nullptr;     // the body it moves with, if any
};

struct ColliderState {
    const Transform* transform = nullptr;
    PhysicsTag tag;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own Bullet object; unused while a body child
    ShapeGeometry geometry;                     // world shape as last synced (own objects)
    ShapeGeometry local;                        // shape in the body's frame (body children)
    glm::mat3 basis{0.0f};                      // turn and scale of the world matrix behind `geometry`
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
    btVector3 aabbLow{0, 0, 0}, aabbHigh{0, 0, 0};  // the shape's own box, relative to its origin  // the
                                                    // loose box the broadphase holds (own objects)
    Rigidbody* body = nullptr;
    const GameObject* syncedParent = nullptr;
    uint64_t syncedVersion = 0;
    uint64_t movedStamp = 0;  // sync in which a static collider last moved
    int index = -1;           // in PhysicsWorld::colliders_, -1 while not registered
    int childIndex = -1;      // in the body's compound
    int layer = 0;
    int flags = 0;
    bool inserted = false;       // in Bullet (own object) or in the body's compound
    bool dirty = true;           // shape fields changed
    bool needsAttach = true;     // which body it belongs to must be looked up again
    bool needsReinsert = false;  // trigger flag or layer changed
};

struct BodyState;
// Where the body's object is, as Bullet has the body.
btTransform ObjectPose(const BodyState& s);

struct BodyState {
    const Transform* transform = nullptr;
    PhysicsTag tag;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without colliders
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> children;                    // compound order
    btTransform previous = btTransform::getIdentity();  // pose before the last step, for interpolation
    // Bullet's frame of the body relative to its object's frame: the shape's own place when the
    // body has one collider (no compound then), else identity.
    btTransform offset = btTransform::getIdentity();
    uint64_t syncedVersion = 0;
    int index = -1;
    int layer = 0;
    int flags = 0;
    bool inserted = false;
    bool rebuild = false;
    Vec3 pendingVelocity{0, 0, 0};
    Vec3 pendingAngularVelocity{0, 0, 0};
    bool pendingSleep = false;
    // The transform's world place and turn as of `syncedVersion`, as the physics wrote them or the
    // game left them. A later change of the version is the game's, and comparing with these shows
    // which coordinates the game moved.
    Vec3 writtenPosition{0, 0, 0};
    Quat writtenRotation{1, 0, 0, 0};
    bool drawn = false;  // the transform holds an interpolated place, not the simulated one
};

inline btTransform ObjectPose(const BodyState& s) {
    return s.body->getWorldTransform() * s.offset.inverse();
}

// The frame a body's shapes are kept in: its object's place and turn as the transform has them.
inline void BodyFrame(const BodyState& s, Vec3& position, Quat& rotation) {
    Vec3 scale;
    ShapeGeometry::Decompose(s.transform->localToWorld(), position, rotation, scale);
}

// Takes the transform as it is now as the physics' own: reading the matrix re-arms the version.
inline void NoteWritten(BodyState& s) {
    BodyFrame(s, s.writtenPosition, s.writtenRotation);
    s.syncedVersion = s.transform->version();
}

}  // namespace fl
