// Counts the heap allocations Bullet makes through its own allocator (btAlignedAlloc), which a
// replaced operator new does not see. For benchmarks; start counting before any physics exists.
#pragma once

#include <cstdint>

namespace fl {

class BulletAllocations {
  public:
    static void StartCounting();
    static uint64_t Count();
};

}  // namespace fl
