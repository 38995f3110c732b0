// Rounding shared by every counter shown, saved or posted.
#include "game/core/GameTypes.h"

#include <cmath>

namespace game {

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace game
