// PCG32: small, fast and the same sequence on every platform for the same seed.
// The sequence belongs to the current world, so each run draws the same numbers from its seed.
#include "engine/core/Random.h"

#include "engine/context/EngineContext.h"

namespace fl {

namespace {
constexpr uint64_t kIncrement = 0xda3e39cb94b95bdbULL;

struct RandomState {
    uint64_t state = 0x853c49e6748fea9bULL;
};

uint64_t& State() {
    return EngineContext::Current().Get<RandomState>().state;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    State() = 0;
    NextU32();
    State() += seed;
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t& state = State();
    const uint64_t old = state;
    state = old * 6364136223846793005ULL + kIncrement;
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
