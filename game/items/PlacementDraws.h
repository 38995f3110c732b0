// Where the things a piece carries take their chances. Outside a race that is the game's random
// stream, as it always was. On a race's track each piece is given a key from the race's seed and
// its place in the race's order of pieces, and every object on it draws from that key: a value is a
// pure function of the key and its index, so what one object draws cannot move what another draws,
// whatever the runner does in between (a jetpack that hides an obstacle, an item left unrolled).
#pragma once

#include <cstdint>

namespace game {

struct KeyedDraw {
    // Mixes two words into a key (a splitmix64 step over both): distinct inputs give unrelated keys.
    static std::uint64_t Mix(std::uint64_t a, std::uint64_t b);
    // Draw `index` of `key`, from lo up to but not including hi (lo when hi <= lo).
    static int Range(std::uint64_t key, std::uint32_t index, int lo, int hi);
    // Draw `index` of `key`, from lo to hi, both included.
    static float Range(std::uint64_t key, std::uint32_t index, float lo, float hi);
};

// One object's source of draws.
class PlacementDraws {
public:
    // From now on (until Unkey) the roll is draw 0 of `key` and any later draw the next one.
    void Key(std::uint64_t key) {
        key_ = key;
        next_ = 1;
        keyed_ = true;
    }
    void Unkey() { keyed_ = false; }
    bool keyed() const { return keyed_; }

    // The object's roll (shown or its alternative): the same value however often it is asked.
    int Roll(int lo, int hi);
    // Its later draws (a horn, a platform's drop), in the order they are asked for.
    int Next(int lo, int hi);
    float Next(float lo, float hi);

private:
    std::uint64_t key_ = 0;
    std::uint32_t next_ = 1;
    bool keyed_ = false;
};

}  // namespace game
