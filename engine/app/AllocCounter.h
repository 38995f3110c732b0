// Counts heap allocations made through operator new, for the run statistics and benchmarks.
// The counting operator new lives in the fl_alloc_hook object library; programs that link it get
// real counts, others read zero.
#pragma once

#include <cstdint>

namespace fl {

class AllocCounter {
public:
    static uint64_t Count();
    static bool Active();  // true when the counting operator new is linked in
    static void Add();     // called by the hook
    static void MarkActive();
};

}  // namespace fl
