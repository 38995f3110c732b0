// Bullet's allocator hook: malloc and free underneath, with a count.
#include "engine/physics/BulletAllocations.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

namespace fl {

namespace {
std::atomic<uint64_t> gCount{0};

void* CountingAlloc(size_t size) {
    gCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void CountingFree(void* p) {
    std::free(p);
}
}  // namespace

void BulletAllocations::StartCounting() {
    btAlignedAllocSetCustom(CountingAlloc, CountingFree);
}

uint64_t BulletAllocations::Count() {
    return gCount.load(std::memory_order_relaxed);
}

}  // namespace fl
