// The loop's time values and the fixed-step accumulator.
#include "engine/time/Time.h"

#include "engine/context/EngineContext.h"
#include "engine/time/Routine.h"

namespace fl {

TimeState& Time::State() {
    return EngineContext::Current().Get<TimeState>();
}

namespace detail {
double RoutineNow(bool unscaled) { return unscaled ? Time::State().unscaledTime : Time::State().time; }
}  // namespace detail

int FixedStepper::Advance(double scaledFrameTime, double step, int maxSteps) {
    if (step <= 0) return 0;
    accumulator_ += scaledFrameTime;
    // A step is due when the accumulator reaches it within rounding, so 0.02 + 0.02 + ... counts
    // exactly and a frame of 1/50 s always gives one step.
    constexpr double kEpsilon = 1e-9;
    int steps = 0;
    while (accumulator_ + kEpsilon >= step && steps < maxSteps) {
        accumulator_ -= step;
        ++steps;
    }
    if (steps == maxSteps && accumulator_ >= step) accumulator_ = 0;
    if (accumulator_ < 0) accumulator_ = 0;
    return steps;
}

}  // namespace fl
