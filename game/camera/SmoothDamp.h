// Critically damped spring smoothing toward a moving target (the usual game-camera follow): the
// velocity is carried between frames, and a step that would pass the target ends on it at rest.
#pragma once

#include "engine/core/Math.h"

namespace game {

// One step of `dt` seconds toward `target` with smoothing time `smoothTime`; updates `velocity`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
fl::Vec3 SmoothDamp(const fl::Vec3& current, const fl::Vec3& target, fl::Vec3& velocity, float smoothTime,
                    float dt);

}  // namespace game
