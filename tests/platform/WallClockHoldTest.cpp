// Holding a headless run to the wall clock: held, each frame lasts at least the real time it stands
// for, a slow frame is not made up by rushed ones after it, and released, nothing waits.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/Application.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct WallClockHoldTest : ::testing::Test {
    void TearDown() override {
        fl::Application::HoldToWallClock(false);
        fl::Application::PaceFrame(0);
    }
};

TEST_F(WallClockHoldTest, HeldFramesTakeTheirRealTimeAndASlowOneIsNotMadeUp) {
    fl::Application::HoldToWallClock(true);
    EXPECT_TRUE(fl::Application::HeldToWallClock());
    auto start = Clock::now();
    for (int i = 0; i < 10; ++i) fl::Application::PaceFrame(0.02);
    EXPECT_GE(SecondsSince(start), 0.2 - 1e-3);

    // A frame that took far longer than it stood for: the frames after it are paced from now on,
    // not run unpaced until the schedule has caught up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    start = Clock::now();
    for (int i = 0; i < 5; ++i) fl::Application::PaceFrame(0.02);
    EXPECT_GE(SecondsSince(start), 0.1 - 1e-3);
}

TEST_F(WallClockHoldTest, ReleasedFramesDoNotWait) {
    fl::Application::HoldToWallClock(true);
    fl::Application::PaceFrame(0.01);
    fl::Application::HoldToWallClock(false);
    EXPECT_FALSE(fl::Application::HeldToWallClock());
    const auto start = Clock::now();
    for (int i = 0; i < 3; ++i) fl::Application::PaceFrame(10.0);  // would be 30 s held
    EXPECT_LT(SecondsSince(start), 10.0);
}

}  // namespace
