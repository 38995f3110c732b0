// Which layers collide with which: 32 rows of bits, symmetric, everything on by default. Scenes
// give it as {"ignoreCollisions": [["LayerA", "LayerB"], ...]} in their physics settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace fl {

class LayerMatrix {
  public:
    LayerMatrix() { rows_.fill(~0u); }

    bool Collides(int a, int b) const { return (rows_[a & 31] >> (b & 31)) & 1u; }
    void Set(int a, int b, bool collide);
    uint32_t Row(int layer) const { return rows_[layer & 31]; }
    bool operator==(const LayerMatrix&) const = default;

    // Reads the "ignoreCollisions" list of `settings` (a missing list leaves the matrix as it is).
    // Pairs naming unknown layers are skipped and listed in the returned error; empty when all is well.
    std::string Read(const nlohmann::json& settings);

  private:
    std::array<uint32_t, 32> rows_;
};

}  // namespace fl
