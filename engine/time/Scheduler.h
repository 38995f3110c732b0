// Delayed and repeating calls of components' own operations on scaled game time.
#pragma once

#include <cstddef>
#include <vector>

namespace fl {

class Component;

class Scheduler {
public:
    void Add(Component& target, void (Component::*op)(), double due, float every);
    void Cancel(const Component& target, void (Component::*op)());
    void CancelAll(const Component& target);
    bool IsPending(const Component& target, void (Component::*op)()) const;
    bool IsPending(const Component& target) const;
    // Runs every call due at `now`, in due order; calls added while running wait for the next run.
    void RunDue(double now);
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Component* target;
        void (Component::*op)();
        double due;
        float every;  // < 0: once
        bool cancelled;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // added during RunDue
    std::vector<size_t> dueIndices_;
    bool running_ = false;
};

}  // namespace fl
