// Game time as the frame loop sees it. Read through the static accessors; the loop owns the values.
#pragma once

#include <cstdint>

namespace fl {

// Waits compare game times with this much slack, so sums of frame times meet their targets.
inline constexpr double kTimeEpsilon = 1e-5;

struct TimeState {
    float deltaTime = 0;          // scaled frame time (fixed step length inside FixedUpdate)
    float unscaledDeltaTime = 0;  // clamped frame time, not scaled
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 0.1f;  // frame time is clamped to this before it feeds the fixed steps
    int maxFixedStepsPerFrame = 5;
    double time = 0;                  // scaled game time since start
    double fixedTime = 0;             // scaled time of the last fixed step
    double unscaledTime = 0;          // unscaled time since start
    double realtimeSinceStartup = 0;  // wall clock, set by the app
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = 60;
    int vSyncCount = 0;
};

class Time {
public:
    static float deltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
    static float unscaledDeltaTime() { return State().unscaledDeltaTime; }
    static float fixedDeltaTime() { return State().fixedDeltaTime; }
    static float timeScale() { return State().timeScale; }
    static double time() { return State().inFixedStep ? State().fixedTime : State().time; }
    static double unscaledTime() { return State().unscaledTime; }
    static double realtimeSinceStartup() { return State().realtimeSinceStartup; }
    static int64_t frameCount() { return State().frameCount; }

    static void SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
    static void SetFixedDeltaTime(float step) { State().fixedDeltaTime = step; }
    static void SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
    static void SetVSyncCount(int count) { State().vSyncCount = count; }
    static int targetFrameRate() { return State().targetFrameRate; }

    static TimeState& State();
};

// Counts fixed steps for a frame: feeds the scaled, clamped frame time into an accumulator and
// hands out whole steps, at most `maxSteps` per frame (the rest is dropped so a slow frame does not
// start a spiral of ever more catch-up steps).
class FixedStepper {
public:
    int Advance(double scaledFrameTime, double step, int maxSteps);
    double accumulator() const { return accumulator_; }
    void Reset() { accumulator_ = 0; }

private:
    double accumulator_ = 0;
};

}  // namespace fl
