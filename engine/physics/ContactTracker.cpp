// Contact bookkeeping: manifolds to collider pairs, pairs to begin/end/trigger events, events to hooks.
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody.h"

namespace fl {

namespace {

// Turns Bullet's manifolds into hook calls per collider pair. Gather appends records to current_;
// Dispatch then sorts and merges them, walks them against previous_ to find what began and ended,
// delivers the events to both sides and swaps the lists. The walk needs both lists in the same
// handle order, so the smaller collider handle is stored as side a. Events point into the two
// vectors, so delivery comes before the swap.
bool HandleLess(Handle x, Handle y) {
    return x.index != y.index ? x.index < y.index : x.generation < y.generation;
}

// The cast is unchecked, so T must match the kind of object the handle was taken from.
template <class T>
T* Resolve(Handle h) {
    return static_cast<T*>(ObjectTable::Resolve(h));
}

const PhysicsTag* TagOf(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsTag*>(object->getUserPointer()) : nullptr;
}

// The collider a manifold point belongs to: an object's own collider, or a body's part by index.
Collider* ColliderAt(const PhysicsTag* tag, int part) {
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body || !tag->body->physicsState()) return nullptr;
    const auto& children = tag->body->physicsState()->children;
    if (children.size() == 1) return children[0];  // the body is that one shape
    // RebuildCompound adds shapes in the order of children, so Bullet's part index is also the
    // index here. One out of range gives null, and Gather drops the point.
    return part >= 0 && part < int(children.size()) ? children[part] : nullptr;
}

Vec3 VelocityOf(const PhysicsTag* tag) {
    if (!tag || !tag->body || !tag->body->physicsState() || !tag->body->physicsState()->body) return Vec3(0);
    return FromBt(tag->body->physicsState()->body->getLinearVelocity());
}

}  // namespace

ContactTracker::ContactTracker() {
    current_.reserve(64);
    previous_.reserve(64);
    events_.reserve(64);
    scratch_.reserve(64);
}

bool ContactTracker::Less(const Record& x, const Record& y) {
    if (!(x.a.collider == y.a.collider)) return HandleLess(x.a.collider, y.a.collider);
    return HandleLess(x.b.collider, y.b.collider);
}

bool ContactTracker::SamePair(const Record& x, const Record& y) {
    return x.a.collider == y.a.collider && x.b.collider == y.b.collider;
}

// Appends a record without looking for an earlier one of the same pair; SortAndMerge joins those
// later. The reference lasts only until current_ grows again.
ContactTracker::Record& ContactTracker::RecordFor(Collider& c0, Collider& c1, bool& swapped) {
    auto sideOf = [](Collider& c) {
        Side s{c.handle(), c.gameObject().handle(), {}, {}};
        if (Rigidbody* body = c.attachedRigidbody()) {
            s.body = body->handle();
            s.bodyObject = body->gameObject().handle();
        }
        return s;
    };
    // With handle indices 7 for c0 and 3 for c1, swapped is true and c1 becomes side a. The caller
    // must then negate normals and velocity to match.
    swapped = HandleLess(c1.handle(), c0.handle());
    Record& r = current_.emplace_back();
    r.a = sideOf(swapped ? c1 : c0);
    r.b = sideOf(swapped ? c0 : c1);
    r.trigger = c0.isTrigger() || c1.isTrigger();
    return r;
}

void ContactTracker::Gather(btDispatcher& dispatcher) {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const PhysicsTag* tag0 = TagOf(m->getBody0());
        const PhysicsTag* tag1 = TagOf(m->getBody1());
        Collider *last0 = nullptr, *last1 = nullptr;
        bool swapped = false;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            // A gap of 0.004 still counts as touching, one of 0.006 does not. A manifold with no
            // point near enough makes no record, so the pair reads as apart.
            if (p.getDistance() > kTouchDistance) continue;
            Collider* c0 = ColliderAt(tag0, p.m_index0);
            Collider* c1 = ColliderAt(tag1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Points of one manifold can belong to different parts of a compound, so a change of
            // either collider starts a new record. swapped keeps its value for the following
            // points of the same pair.
            if (c0 != last0 || c1 != last1) {
                RecordFor(*c0, *c1, swapped);
                const Vec3 v = VelocityOf(tag0) - VelocityOf(tag1);
                current_.back().relativeVelocity = swapped ? -v : v;
                last0 = c0;
                last1 = c1;
            }
            Record& r = current_.back();
            // Points beyond the array's size are dropped, but the contact itself stays recorded.
            if (r.count == kMaxPoints) continue;
            // Bullet's normal on B points from body 1 toward body 0.
            const Vec3 n0 = FromBt(p.m_normalWorldOnB);
            r.points[r.count++] = {FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                   swapped ? -n0 : n0, p.getDistance()};
        }
    }
}

void ContactTracker::SortAndMerge() {
    // Sorting puts records of the same pair next to each other, so the merge only has to compare
    // with the last one kept.
    std::sort(current_.begin(), current_.end(), Less);
    size_t out = 0;
    for (size_t i = 0; i < current_.size(); ++i) {
        if (out > 0 && SamePair(current_[out - 1], current_[i])) {
            Record& into = current_[out - 1];
            const Record& from = current_[i];
            // Three records with 4 points each merge into 8, the last 4 being dropped. The
            // velocity stays that of the record sorted first.
            for (int k = 0; k < from.count && into.count < kMaxPoints; ++k)
                into.points[into.count++] = from.points[k];
            into.trigger = into.trigger || from.trigger;
            continue;
        }
        if (out != i) current_[out] = current_[i];
        ++out;
    }
    current_.resize(out);
}

void ContactTracker::Dispatch() {
    SortAndMerge();
    events_.clear();
    size_t i = 0, j = 0;
    // With A and C touching now and A and B before, A gives no event, B gives an exit and C an
    // enter. The end checks come first in each condition, so no list is indexed past its end.
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() || (i < current_.size() && Less(current_[i], previous_[j]))) {
            events_.push_back({current_[i].trigger ? Kind::Trigger : Kind::Enter, &current_[i]});
            ++i;
        } else if (i == current_.size() || Less(previous_[j], current_[i])) {
            // A trigger pair that ends is dropped silently, as triggers report entry only.
            if (!previous_[j].trigger) events_.push_back({Kind::Exit, &previous_[j]});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    // New ground is reported before the ground left, so a runner stepping from one surface onto the
    // next knows where it stands when it hears of the one it left.
    for (Kind kind : {Kind::Enter, Kind::Exit, Kind::Trigger})
        for (const Event& e : events_)
            if (e.kind == kind) Deliver(e);
    // This step's pairs become the reference for the next Dispatch, and swapping lets both vectors
    // keep their storage.
    std::swap(current_, previous_);
    current_.clear();
}

void ContactTracker::Clear() {
    current_.clear();
    previous_.clear();
    events_.clear();
}

void ContactTracker::Deliver(const Event& e) {
    for (bool sideA : {true, false}) {
        const Side& self = sideA ? e.record->a : e.record->b;
        DeliverToObject(self.object, e, sideA);
        // A collider on the body's own object would otherwise have its hooks called twice for one
        // event.
        if (self.bodyObject && !(self.bodyObject == self.object)) DeliverToObject(self.bodyObject, e, sideA);
    }
}

void ContactTracker::DeliverToObject(Handle target, const Event& e, bool sideA) {
    auto* object = Resolve<GameObject>(target);
    // Resolved anew for each delivery, since an earlier hook may have destroyed or deactivated the
    // object.
    if (!object || !object->activeInHierarchy()) return;
    // Hooks may add, remove or destroy components: walk a list of handles taken beforehand.
    const size_t base = scratch_.size();
    for (const auto& c : object->components()) scratch_.push_back(c->handle());
    // Starting at base leaves handles already in scratch_ alone, and indexing stays valid if the
    // vector reallocates during a hook.
    for (size_t i = base; i < scratch_.size(); ++i) {
        auto* c = Resolve<Component>(scratch_[i]);
        if (c && c->isActiveAndEnabled()) CallHook(*c, e, sideA);
    }
    scratch_.resize(base);
}

void ContactTracker::CallHook(Component& c, const Event& e, bool sideA) {
    const Record& r = *e.record;
    const Side& self = sideA ? r.a : r.b;
    const Side& other = sideA ? r.b : r.a;
    auto* otherCollider = Resolve<Collider>(other.collider);
    if (e.kind == Kind::Trigger) {
        // This hook takes a reference, so it is skipped once the other collider is gone. Enter and
        // exit hooks still run then, with a null pointer and the handles.
        if (otherCollider) c.OnTriggerEnter(*otherCollider);
        return;
    }
    Collision hit;
    hit.thisCollider = Resolve<Collider>(self.collider);
    hit.collider = otherCollider;
    hit.gameObject = Resolve<GameObject>(other.object);
    hit.rigidbody = Resolve<Rigidbody>(other.body);
    hit.colliderHandle = other.collider;
    hit.gameObjectHandle = other.object;
    hit.relativeVelocity = sideA ? r.relativeVelocity : -r.relativeVelocity;
    if (e.kind == Kind::Exit) {
        c.OnCollisionExit(hit);
        return;
    }
    // Side b needs its normals reversed, and this array holds them on the stack. The contacts span
    // is therefore good only during the hook, which must copy points it wants to keep.
    ContactPoint flipped[kMaxPoints];
    if (sideA) {
        hit.contacts = std::span<const ContactPoint>(r.points, size_t(r.count));
    } else {
        for (int k = 0; k < r.count; ++k)
            flipped[k] = {r.points[k].point, -r.points[k].normal, r.points[k].separation};
        hit.contacts = std::span<const ContactPoint>(flipped, size_t(r.count));
    }
    c.OnCollisionEnter(hit);
}

}  // namespace fl
