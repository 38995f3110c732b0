// Spring smoothing: omega = 2 / smoothTime, the exponential decay approximated by its usual
// third-order polynomial (stable for any step length).
#include "game/camera/SmoothDamp.h"

#include <algorithm>

namespace game {

namespace {

// Moves a number or a vector one step toward its target like a damped spring, the caller keeping
// the velocity between calls. Decay stands in for exp(-omega * dt) and shrinks both the remaining
// distance and the velocity.
float Decay(float omega, float dt) {
    const float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega, dt);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    // From 0 to 10 at rest, smoothTime 0.25 and dt 0.125: omega 8, decay about 0.368, temp -10,
    // output about 2.63.
    float output = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (output > target)) {  // passed the target
        output = target;
        velocity = 0;
    }
    return output;
}

fl::Vec3 SmoothDamp(const fl::Vec3& current, const fl::Vec3& target, fl::Vec3& velocity, float smoothTime,
                    float dt) {
    if (dt <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega, dt);
    const fl::Vec3 change = current - target;
    const fl::Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    fl::Vec3 output = target + (change + temp) * decay;
    // Tested along the line of approach, so sideways drift alone does not end the motion; passing
    // stops all three components together.
    if (glm::dot(target - current, output - target) > 0.0f) {  // passed the target
        output = target;
        velocity = fl::Vec3(0);
    }
    return output;
}

}  // namespace game
