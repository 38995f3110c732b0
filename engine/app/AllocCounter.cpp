// The allocation counter (relaxed atomics: the count is read between frames on the game thread).
#include "engine/app/AllocCounter.h"

#include <atomic>

namespace fl {

namespace {
std::atomic<uint64_t> gCount{0};
std::atomic<bool> gActive{false};
}  // namespace

uint64_t AllocCounter::Count() { return gCount.load(std::memory_order_relaxed); }
bool AllocCounter::Active() { return gActive.load(std::memory_order_relaxed); }
void AllocCounter::Add() { gCount.fetch_add(1, std::memory_order_relaxed); }
void AllocCounter::MarkActive() { gActive.store(true, std::memory_order_relaxed); }

}  // namespace fl
