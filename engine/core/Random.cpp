// PCG32: small, fast and the same sequence on every platform for the same seed.
#include "engine/core/Random.h"

namespace fl {

namespace {
uint64_t gState = 0x853c49e6748fea9bULL;
constexpr uint64_t kIncrement = 0xda3e39cb94b95bdbULL;
}  // namespace

void Random::Seed(uint64_t seed) {
    gState = 0;
    NextU32();
    gState += seed;
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t old = gState;
    gState = old * 6364136223846793005ULL + kIncrement;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

float Random::Range(float lo, float hi) {
    const float unit = static_cast<float>(NextU32()) / 4294967295.0f;
    return lo + (hi - lo) * unit;
}

}  // namespace fl
