// ContactTracker: collects, in each step, which collider pairs touch and where, compares the set
// with the last step's and delivers begin, end and trigger entry to both objects after the step.
// Records keep handles, never pointers, across the callbacks: a callback may destroy anything.
// Internal to engine/physics.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

class btDispatcher;

namespace fl {

class Collider;
class Component;

class ContactTracker {
  public:
    static constexpr int kMaxPoints = 8;
    // Bullet keeps points a little apart from each other; touching means no gap beyond this.
    static constexpr float kTouchDistance = 0.005f;

    ContactTracker();
    // Adds what the dispatcher's manifolds hold now (called after each Bullet tick).
    void Gather(btDispatcher& dispatcher);
    // Compares with the last step, calls the hooks, and makes this step the last one.
    void Dispatch();
    void Clear();
    size_t touchingCount() const { return previous_.size(); }

  private:
    struct Side {
        Handle collider, object, body, bodyObject;
    };
    struct Record {
        Side a, b;  // a has the smaller collider handle
        bool trigger = false;
        int count = 0;
        ContactPoint points[kMaxPoints];  // normals point toward a
        Vec3 relativeVelocity{0, 0, 0};   // a's velocity minus b's
    };
    enum class Kind { Enter, Exit, Trigger };
    struct Event {
        Kind kind;
        const Record* record;
    };

    static bool Less(const Record& x, const Record& y);
    static bool SamePair(const Record& x, const Record& y);
    Record& RecordFor(Collider& c0, Collider& c1, bool& swapped);
    void SortAndMerge();
    void Deliver(const Event& e);
    void DeliverToObject(Handle target, const Event& e, bool sideA);
    void CallHook(Component& c, const Event& e, bool sideA);

    std::vector<Record> current_;
    std::vector<Record> previous_;
    std::vector<Event> events_;
    std::vector<Handle> scratch_;
};

}  // namespace fl
