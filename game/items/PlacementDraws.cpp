// Counter-based draws for a race's track.
#include "game/items/PlacementDraws.h"

#include "engine/core/Random.h"

namespace game {

namespace {

// Turns a key and an index into repeatable numbers. Mix hashes the two, the KeyedDraw ranges scale
// the result, and PlacementDraws uses them while keyed or the game's random stream otherwise. Roll
// stays on index 0 and Next counts up from 1, so later draws never disturb the roll.
std::uint64_t SplitMix(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

std::uint64_t KeyedDraw::Mix(std::uint64_t a, std::uint64_t b) {
    return SplitMix(SplitMix(a) ^ (b * 0xd6e8feb86659fd93ULL + 0x632be59bd9b4e019ULL));
}

int KeyedDraw::Range(std::uint64_t key, std::uint32_t index, int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened before subtracting, as hi - lo may not fit an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    const std::uint64_t u = Mix(key, index) >> 32;  // 32 well-mixed bits, scaled onto the span
    // For 0 to 100, a u of half its range gives 50 and the largest gives 99.
    return static_cast<int>(lo + static_cast<std::int64_t>((u * span) >> 32));
}

float KeyedDraw::Range(std::uint64_t key, std::uint32_t index, float lo, float hi) {
    // The largest 24-bit value divided by itself is exactly 1, which is how hi can be reached.
    const double u = static_cast<double>(Mix(key, index) >> 40) / static_cast<double>((1u << 24) - 1);
    return lo + static_cast<float>(u) * (hi - lo);
}

int PlacementDraws::Roll(int lo, int hi) {
    return keyed_ ? KeyedDraw::Range(key_, 0, lo, hi) : fl::Random::Range(lo, hi);
}

int PlacementDraws::Next(int lo, int hi) {
    return keyed_ ? KeyedDraw::Range(key_, next_++, lo, hi) : fl::Random::Range(lo, hi);
}

float PlacementDraws::Next(float lo, float hi) {
    return keyed_ ? KeyedDraw::Range(key_, next_++, lo, hi) : fl::Random::Range(lo, hi);
}

}  // namespace game
