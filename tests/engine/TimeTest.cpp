// Fixed steps, time scale, delayed calls and routines.
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace fl;

namespace {

// Checks engine time by running a world in frames of known length and counting what happened to
// one Counter. Its methods are the targets of delayed calls, its FixedUpdate counts fixed steps,
// and its routine logs a word after each wait. TimeTest makes a fresh world and Counter for each
// test, and Run advances them, by 0.02 s a frame unless told otherwise. The expected numbers
// follow from frames times frame length times time scale.
struct Counter : Component {
    int ticks = 0, fixed = 0, repeats = 0;
    std::vector<std::string> events;
    void Tick() { ++ticks; }
    void Repeat() { ++repeats; }
    void FixedUpdate() override { ++fixed; }
    template <class V>
    void Visit(V& v) {
        // These names are what ByNameCallsAndCancelAll passes to Invoke and InvokeRepeating in
        // place of a method pointer.
        v.Method("Tick", &Counter::Tick);
        v.Method("Repeat", &Counter::Repeat);
    }
    Routine Waits() {
        events.push_back("begin");
        co_await WaitForSeconds{0.1f};
        events.push_back("after-seconds");
        co_await NextFrame{};
        events.push_back("next-frame");
        co_await WaitForFixedStep{};
        events.push_back("fixed-step");
        // The condition captures this, so the routine must not be resumed once the component has
        // been freed.
        co_await WaitUntil{[this] { return ticks > 0; }};
        events.push_back("until");
    }
};

struct TimeTest : ::testing::Test {
    World world;
    Counter* counter = nullptr;
    void SetUp() override {
        RegisterComponent<Counter>("Counter");
        // The world owns the object and its component; this plain pointer must not be used after
        // the object is destroyed.
        counter = world.CreateGameObject("c")->AddComponent<Counter>();
    }
    void Run(int frames, double dt = 0.02) {
        for (int i = 0; i < frames; ++i) world.Tick(dt);
    }
};

}  // namespace

TEST(FixedStepperTest, CountsStepsForUnevenFrames) {
    struct Case {
        std::vector<double> frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {{0.02, 0.02, 0.02}, 3},
        {{0.01, 0.01, 0.01, 0.01}, 2},
        {{0.015, 0.025, 0.03}, 3},      // 0.07 s
        {{1.0 / 60, 1.0 / 60, 1.0 / 60}, 2},  // 0.05 s
        {{0.5}, 5},                     // capped at 5 steps; the rest is dropped
        {{0.5, 0.02}, 6},
        {{0.0, 0.0}, 0},
    };
    for (const auto& c : cases) {
        // A new stepper for each case, because time left over from one frame counts towards the
        // next. With 0.015, 0.025 and 0.03 the steps are 0, 2 and 1, and 0.01 s remains.
        FixedStepper s;
        int steps = 0;
        for (double f : c.frames) steps += s.Advance(f, 0.02, 5);
        EXPECT_EQ(steps, c.expectedSteps) << "first frame " << c.frames[0];
    }
}

TEST_F(TimeTest, FixedUpdateRunsOnceForEveryStepOfGameTime) {
    Run(60, 1.0 / 60);  // one second
    EXPECT_EQ(counter->fixed, 50);
    Time::SetTimeScale(0);
    Run(30, 1.0 / 60);
    EXPECT_EQ(counter->fixed, 50) << "time scale 0 stops fixed steps";
    Time::SetTimeScale(2);
    // Half a second of frames at scale 2 is one second of game time, so 50 more steps bring the
    // count to 100.
    Run(30, 1.0 / 60);
    EXPECT_EQ(counter->fixed, 100);
}

TEST_F(TimeTest, DelayedCallsRunOnScaledTimeAndCanBeCancelled) {
    counter->Invoke(&Counter::Tick, 0.1f);
    // The first number is the delay and the second the interval, so the calls fall due at 0.05,
    // 0.15 and 0.25.
    counter->InvokeRepeating(&Counter::Repeat, 0.05f, 0.1f);
    EXPECT_TRUE(counter->IsInvoking(&Counter::Tick));
    Time::SetTimeScale(0);
    // One second of frames, far beyond both delays, so calls that ignored the time scale would
    // show up here.
    Run(50);
    EXPECT_EQ(counter->ticks, 0) << "game time is stopped";
    Time::SetTimeScale(1);
    Run(5);  // t = 0.1
    EXPECT_EQ(counter->ticks, 1);
    EXPECT_FALSE(counter->IsInvoking(&Counter::Tick));
    EXPECT_EQ(counter->repeats, 1);
    Run(10);  // t = 0.3: repeats at 0.15, 0.25
    EXPECT_EQ(counter->repeats, 3);
    counter->CancelInvoke(&Counter::Repeat);
    Run(20);
    EXPECT_EQ(counter->repeats, 3);
}

TEST_F(TimeTest, ByNameCallsAndCancelAll) {
    counter->Invoke("Tick", 0.04f);
    counter->InvokeRepeating("Repeat", 0.02f, 0.02f);
    EXPECT_TRUE(counter->IsInvoking("Repeat"));
    EXPECT_TRUE(counter->IsInvoking(&Counter::Repeat)) << "the name and the operation are the same call";
    // Two frames reach t = 0.04: the single call runs once, the repeating one at 0.02 and 0.04.
    Run(2);
    EXPECT_EQ(counter->ticks, 1);
    EXPECT_EQ(counter->repeats, 2);
    counter->CancelInvoke();
    EXPECT_FALSE(counter->IsInvoking());
    Run(5);
    EXPECT_EQ(counter->repeats, 2);
}

TEST_F(TimeTest, DelayedCallsDieWithTheirComponent) {
    counter->InvokeRepeating(&Counter::Repeat, 0.02f, 0.02f);
    world.Destroy(&counter->gameObject());
    // The scheduler is counted only after a frame has run, so removal by the end of that frame is
    // enough.
    Run(1);
    EXPECT_EQ(world.scheduler().size(), 0u);
    Run(5);  // nothing left to call into freed memory (the sanitizer build would see it)
}

TEST_F(TimeTest, RoutineWaitsInTurn) {
    counter->StartRoutine(counter->Waits());
    EXPECT_EQ(counter->events, (std::vector<std::string>{"begin"})) << "a routine runs to its first wait at once";
    Time::SetTimeScale(0);
    Run(20);
    EXPECT_EQ(counter->events.size(), 1u) << "scaled waits stop with game time";
    Time::SetTimeScale(1);
    // Five frames make up the 0.1 s of the first wait; the two waits after it take one frame each,
    // as a 0.02 s frame holds one fixed step.
    Run(5);
    EXPECT_EQ(counter->events.back(), "after-seconds");
    Run(1);
    EXPECT_EQ(counter->events.back(), "next-frame");
    Run(1);
    EXPECT_EQ(counter->events.back(), "fixed-step");
    Run(3);
    EXPECT_EQ(counter->events.back(), "fixed-step") << "waits until the condition holds";
    counter->ticks = 1;
    Run(1);
    EXPECT_EQ(counter->events.back(), "until");
}

TEST_F(TimeTest, RoutinesEndWhenTheirComponentIsDisabledOrDestroyed) {
    counter->StartRoutine(counter->Waits());
    counter->SetEnabled(false);
    counter->SetEnabled(true);
    // 0.4 s is four times the first wait, so a routine revived by enabling the component again
    // would have logged more than "begin".
    Run(20);
    EXPECT_EQ(counter->events.size(), 1u);

    auto* other = world.CreateGameObject("o")->AddComponent<Counter>();
    other->StartRoutine(other->Waits());
    world.Destroy(&other->gameObject());
    Run(20);  // the sanitizer build catches a resumed routine of a freed component
}
