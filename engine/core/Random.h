// The game's one random stream. Seeded once (from --seed, or the clock) so a run can be replayed.
#pragma once

#include <cstdint>

namespace fl {

class Random {
public:
    static void Seed(uint64_t seed);
    // Integers from lo up to but not including hi (lo when hi <= lo).
    static int Range(int lo, int hi);
    // Floats from lo to hi, both included.
    static float Range(float lo, float hi);
    static float Value() { return Range(0.0f, 1.0f); }
    static uint32_t NextU32();
};

}  // namespace fl
