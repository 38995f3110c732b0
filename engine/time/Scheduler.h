// Delayed and repeating calls of an object's own operations on scaled game time: a flat list scanned
// once a frame; cancelled entries are dropped after each run. The scheduler knows nothing of what it
// calls (the world schedules components' operations), so time stays below the object model.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/time/Time.h"

namespace fl {

template <class Target>
class Scheduler {
public:
    // Room for a few calls due in one frame, so the first frame where two repeating calls meet does
    // not allocate in the middle of a steady run.
    Scheduler() {
        dueIndices_.reserve(16);
        added_.reserve(16);
    }
    using Op = void (Target::*)();

    void Add(Target& target, Op op, double due, float every) {
        Entry e{&target, op, due, every, false};
        if (running_)
            added_.push_back(e);
        else
            entries_.push_back(e);
    }

    void Cancel(const Target& target, Op op) {
        for (auto* list : {&entries_, &added_})
            for (Entry& e : *list)
                if (e.target == &target && e.op == op) e.cancelled = true;
    }

    void CancelAll(const Target& target) {
        for (auto* list : {&entries_, &added_})
            for (Entry& e : *list)
                if (e.target == &target) e.cancelled = true;
        if (!running_) std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
    }

    bool IsPending(const Target& target, Op op) const {
        for (auto* list : {&entries_, &added_})
            for (const Entry& e : *list)
                if (!e.cancelled && e.target == &target && e.op == op) return true;
        return false;
    }

    bool IsPending(const Target& target) const {
        for (auto* list : {&entries_, &added_})
            for (const Entry& e : *list)
                if (!e.cancelled && e.target == &target) return true;
        return false;
    }

    // Runs every call due at `now`, in due order; calls added while running wait for the next run.
    void RunDue(double now) {
        // Frame times add up with rounding: a call due at 0.1 s must run on the fifth 0.02 s frame.
        now += kTimeEpsilon;
        dueIndices_.clear();
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].cancelled && entries_[i].due <= now) dueIndices_.push_back(i);
        // Due order, ties in the order the calls were made (std::sort with the index as tie-break:
        // stable_sort would allocate a buffer every frame).
        std::sort(dueIndices_.begin(), dueIndices_.end(), [this](size_t a, size_t b) {
            return entries_[a].due < entries_[b].due || (entries_[a].due == entries_[b].due && a < b);
        });
        running_ = true;
        for (size_t i : dueIndices_) {
            Entry& e = entries_[i];
            if (e.cancelled) continue;  // cancelled by an earlier call this run
            if (e.every >= 0) {
                e.due += std::max(e.every, 1e-6f);
            } else {
                e.cancelled = true;  // a one-shot is spent before it runs, so IsInvoking reads false inside it
            }
            Target* target = e.target;
            auto op = e.op;
            (target->*op)();
        }
        running_ = false;
        std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
        for (Entry& e : added_)
            if (!e.cancelled) entries_.push_back(e);
        added_.clear();
    }

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Target* target;
        Op op;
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
