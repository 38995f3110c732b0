// Per-frame steps toward a target: at most `maxDelta` along the straight line, ending exactly on
// the target when it is within reach.
#pragma once

#include "engine/core/Math.h"

namespace game {

inline fl::Vec3 MoveTowards(const fl::Vec3& current, const fl::Vec3& target, float maxDelta) {
    const fl::Vec3 d = target - current;
    const float length = glm::length(d);
    if (length <= maxDelta || length == 0.0f) return target;
    return current + d / length * maxDelta;
}

}  // namespace game
