// Ray and sphere queries: Bullet's broadphase trees find the candidates, the exact shape tests decide.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace fl {

namespace {

// Answers ray and sphere queries in two stages. Each query syncs the scene, gathers colliders
// whose broadphase boxes meet the ray or the sphere's box, then keeps those that pass the layer
// and trigger filter and the exact shape test. One proxy may stand for a whole body, so a body's
// hit adds all its child colliders as candidates. The queries share the candidates_ buffer, so no
// query may start while another is walking it.
void AddCandidates(const btBroadphaseProxy* proxy, std::vector<Collider*>& out) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* tag = static_cast<const PhysicsTag*>(object->getUserPointer());
    if (!tag) return;
    if (tag->collider) {
        out.push_back(tag->collider);
    } else if (tag->body) {
        for (Collider* c : tag->body->physicsState()->children) out.push_back(c);
    }
}

// Receives the tree leaves that meet a box; each leaf's data is the proxy of one Bullet object.
struct BoxCandidates : btDbvt::ICollide {
    explicit BoxCandidates(std::vector<Collider*>& o) : out(o) {}
    std::vector<Collider*>& out;
    void Process(const btDbvtNode* leaf) override {
        AddCandidates(static_cast<btBroadphaseProxy*>(leaf->data), out);
    }
};

// Fills in the values Bullet's tree walk reads from a ray callback. The direction must have unit
// length, so that the length limit is a distance in world units.
struct RayCandidates : btBroadphaseRayCallback {
    RayCandidates(const Vec3& dir, float length, std::vector<Collider*>& o) : out(o) {
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge inverse instead of a division by zero. Direction (0,
            // -1, 0) gives an inverse of (large, -1, large) and signs of (0, 1, 0).
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    std::vector<Collider*>& out;
    bool process(const btBroadphaseProxy* proxy) override {
        AddCandidates(proxy, out);
        return true;
    }
};

// Expects a unit direction; otherwise the point would not lie at the stated distance.
RaycastHit MakeHit(Collider& c, const Vec3& origin, const Vec3& dir, float distance, const Vec3& normal) {
    RaycastHit hit;
    hit.point = origin + dir * distance;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = &c;
    hit.gameObject = &c.gameObject();
    hit.rigidbody = c.attachedRigidbody();
    return hit;
}

}  // namespace

ShapeGeometry PhysicsWorld::WorldGeometry(const Collider& c) const {
    const ColliderState& s = *c.physicsState();
    // Colliders with their own object use the shape stored at the last sync. A body's child is
    // placed from Bullet's pose instead, since the transform may hold an interpolated one: local
    // (0, 1, 0) on an unturned body at (5, 2, 0) gives (5, 3, 0).
    if (s.childIndex < 0 || !s.body) return s.geometry;
    const btTransform t = ObjectPose(*s.body->physicsState());
    return s.local.FromFrame(FromBt(t.getOrigin()), FromBt(t.getRotation()));
}

bool PhysicsWorld::Accepts(const Collider& c, uint32_t layerMask, QueryTriggers triggers) const {
    if (triggers == QueryTriggers::Ignore && c.isTrigger()) return false;
    // Bit n of the mask admits layer n, so mask 0x100 admits layer 8. The & 31 keeps the shift
    // within the mask's 32 bits.
    return (layerMask >> (c.gameObject().layer() & 31)) & 1u;
}

template <class F>
void PhysicsWorld::ForEachCandidate(const Vec3& min, const Vec3& max, F&& visit) {
    candidates_.clear();
    const btDbvtVolume volume = btDbvtVolume::FromMM(ToBt(min), ToBt(max));
    BoxCandidates collect(candidates_);
    // Bullet keeps recently moved and settled proxies in two separate trees, so both are searched;
    // an empty tree has no root.
    for (btDbvt& tree : bullet_->broadphase().m_sets)
        if (tree.m_root) tree.collideTVNoStackAlloc(tree.m_root, volume, bullet_->queryStack, collect);
    for (Collider* c : candidates_) visit(*c);
}

// Far enough along any ray from `origin` to leave everything in the world behind; 0 for an empty world.
float PhysicsWorld::WorldReach(const Vec3& origin) const {
    float reach = 0;
    for (const btDbvt& tree : bullet_->broadphase().m_sets) {
        if (!tree.m_root) continue;
        const Vec3 lo = FromBt(tree.m_root->volume.Mins()), hi = FromBt(tree.m_root->volume.Maxs());
        // Takes the farther box side on each axis, which gives the farthest corner. From the
        // origin, a box from (-3, 0, 0) to (1, 4, 0) gives (3, 4, 0), a length of 5 and a reach of
        // 6.
        const Vec3 far = glm::max(glm::abs(origin - lo), glm::abs(origin - hi));
        reach = std::max(reach, glm::length(far) + 1.0f);
    }
    return reach;
}

size_t PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                uint32_t layerMask, QueryTriggers triggers, std::vector<RaycastHit>& hits) {
    hits.clear();
    SyncTransforms();
    const float length = glm::length(direction);
    // The negated comparisons also turn away NaN, which a plain "length <= 0" would let through.
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) return 0;
    const Vec3 dir = direction / length;
    // Cutting the ray to the world's extent keeps its end point finite even when maxDistance is
    // infinite.
    const float reach = std::min(maxDistance, WorldReach(origin));
    if (reach <= 0) return 0;
    candidates_.clear();
    RayCandidates collect(dir, reach, candidates_);
    bullet_->broadphase().rayTest(ToBt(origin), ToBt(origin + dir * reach), collect);
    for (Collider* c : candidates_) {
        float t = 0;
        Vec3 normal;
        if (Accepts(*c, layerMask, triggers) && WorldGeometry(*c).Raycast(origin, dir, reach, t, normal))
            hits.push_back(MakeHit(*c, origin, dir, t, normal));
    }
    // Candidates arrive in tree order, so the hits need sorting to put the nearest first.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits.size();
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers, RaycastHit& hit) {
    SyncTransforms();
    const float length = glm::length(direction);
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) return false;
    const Vec3 dir = direction / length;
    float reach = std::min(maxDistance, WorldReach(origin));
    // True for a zero maxDistance or an empty world; hit is left untouched, as on every path that
    // returns false.
    if (reach <= 0) return false;
    candidates_.clear();
    RayCandidates collect(dir, reach, candidates_);
    bullet_->broadphase().rayTest(ToBt(origin), ToBt(origin + dir * reach), collect);
    bool found = false;
    for (Collider* c : candidates_) {
        float t = 0;
        Vec3 normal;
        if (!Accepts(*c, layerMask, triggers) || !WorldGeometry(*c).Raycast(origin, dir, reach, t, normal))
            continue;
        // Keeps the nearest hit without collecting the rest; of two at equal distance the first
        // one found stays.
        if (found && t >= hit.distance) continue;
        hit = MakeHit(*c, origin, dir, t, normal);
        found = true;
    }
    return found;
}

size_t PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                   QueryTriggers triggers, std::vector<Collider*>& found) {
    found.clear();
    SyncTransforms();
    // Rejects negative and NaN radii, while a radius of 0 still tests a single point.
    if (!(radius >= 0)) return 0;
    // The box around the sphere also catches colliders near its corners, which the exact test then
    // drops.
    ForEachCandidate(center - Vec3(radius), center + Vec3(radius), [&](Collider& c) {
        if (Accepts(c, layerMask, triggers) && WorldGeometry(c).OverlapsSphere(center, radius))
            found.push_back(&c);
    });
    return found.size();
}

}  // namespace fl
