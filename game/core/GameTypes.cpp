// Rounding shared by every counter shown, saved or posted.
#include "game/core/GameTypes.h"

#include <cmath>
#include <limits>

namespace game {

// nearbyint uses the default rounding mode, round-to-nearest-even; out-of-range values clamp.
int RoundHalfEven(double value) {
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded)) return 0;
    if (rounded <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (rounded >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

}  // namespace game
