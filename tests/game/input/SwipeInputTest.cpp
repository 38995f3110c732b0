// Swipe recognition: thresholds on several screens and sensitivities, one move per press, the
// buffering flag, double taps with their delayed clears, pointers fed through fl::Input, pauses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "game/core/ModulesController.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/input/SwipeInputController.h"

namespace game {
namespace {

using MC = ModulesController;

// Listens where the runner would: records the commands the touch area recognises.
struct CommandLog {
    std::vector<std::string> calls;
    void Take(SwipeCommand c, bool more) {
        static const char* const kNames[] = {"left", "right", "up", "down"};
        if (c == SwipeCommand::hoverboard)
            calls.push_back("skis");
        else
            calls.push_back(std::string(kNames[static_cast<int>(c)]) + ":" + (more ? "1" : "0"));
    }
};

struct SwipeInputTest : ::testing::Test {
    fl::World world;
    CommandLog commands;
    CommandLog* log = &commands;
    SwipeInputController* swipe = nullptr;

    void SetUp() override {
        MC::ResetToClassDefaults();
        swipe = world.CreateGameObject("TouchArea")->AddComponent<SwipeInputController>();
        swipe->onCommand = [this](SwipeCommand c, bool more) { commands.Take(c, more); };
        Frame();
    }
    // One frame: the input fed before it is what the frame sees.
    void Frame(double seconds = 1.0 / 60) {
        world.Tick(seconds);
        fl::Input::BeginFrame();
    }
    // A key pressed and let go before the next frame, which sees it go down.
    static void PressKey(fl::Key key) {
        fl::Input::KeyDown(key);
        fl::Input::KeyUp(key);
    }
    void Wait(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.01) Frame(0.01);
    }
    // A press at `from` dragged to `to` and held there (no release); never paired into a double tap.
    void Drag(fl::Vec2 from, fl::Vec2 to) {
        swipe->ResetDoubleTap();
        swipe->InputButtonDown(from);
        swipe->InputButtonStay(to);
    }
};

TEST(SwipeSensitivity, ShiftsByTheTable) {
    const std::pair<int, int> cases[] = {{0, 10}, {25, 5}, {50, 0}, {60, -2}, {75, -5}, {100, -10}};
    for (auto [setting, shift] : cases)
        EXPECT_EQ(SwipeInputController::SensitivityShift(setting), shift) << setting;
}

TEST_F(SwipeInputTest, ThresholdsScaleWithTheScreen) {
    struct Case {
        int width, height;
        float needX, needY;  // pixels that are not yet enough; one more is
    };
    const Case cases[] = {
        {480, 800, 48, 48}, {960, 1600, 96, 96}, {720, 1600, 72, 96}, {1080, 1920, 108, 115}};
    for (const Case& c : cases) {
        fl::Screen::SetSize(c.width, c.height);
        const fl::Vec2 o{300, 500};
        log->calls.clear();
        Drag(o, o + fl::Vec2(c.needX, 0));
        Drag(o, o - fl::Vec2(c.needX, 0));
        Drag(o, o + fl::Vec2(0, c.needY));
        EXPECT_TRUE(log->calls.empty()) << c.width << "x" << c.height;
        for (fl::Vec2 d : {fl::Vec2(c.needX + 1, 0), fl::Vec2(-c.needX - 1, 0), fl::Vec2(0, c.needY + 1),
                           fl::Vec2(0, -c.needY - 1)}) {
            Drag(o, o + d);
            swipe->InputButtonUp();
        }
        EXPECT_EQ(log->calls, (std::vector<std::string>{"right:1", "left:1", "up:1", "down:1"}))
            << c.width << "x" << c.height;
    }
}

TEST_F(SwipeInputTest, SensitivityChangesTakeEffectForTheNextPress) {
    const fl::Vec2 o{200, 200};
    MC::valueSensitivity = 0;  // thresholds 60
    swipe->UpdateValueSensitivity();
    Drag(o, o + fl::Vec2(60, 0));
    EXPECT_TRUE(log->calls.empty());
    MC::valueSensitivity = 100;  // thresholds 40
    ModulesControllerRun::UpdateValueSensitivity();
    Drag(o, o + fl::Vec2(41, 0));
    EXPECT_EQ(log->calls, std::vector<std::string>{"right:1"});
    EXPECT_EQ(swipe->minSwipeDistX, 40);
    EXPECT_EQ(swipe->originSwipeDistX, 50);
}

TEST_F(SwipeInputTest, EqualDistancesAreVerticalAndOnePressMovesOnce) {
    fl::Screen::SetSize(960, 1600);
    Drag({100, 100}, {200, 200});
    EXPECT_EQ(log->calls, std::vector<std::string>{"up:1"});
    swipe->InputButtonUp();
    log->calls.clear();
    // 150 right, then 400 up without lifting: only the first move counts.
    swipe->ResetDoubleTap();
    swipe->InputButtonDown({100, 100});
    swipe->InputButtonStay({250, 100});
    swipe->InputButtonStay({250, 500});
    EXPECT_EQ(log->calls, std::vector<std::string>{"right:1"});
}

TEST_F(SwipeInputTest, ZeroDifferenceSendsNothingEvenWithANegativeThreshold) {
    swipe->originSwipeDistX = swipe->originSwipeDistY = 5;
    MC::valueSensitivity = 100;  // thresholds -5: any distance passes
    swipe->UpdateValueSensitivity();
    Drag({100, 100}, {100, 100});
    EXPECT_TRUE(log->calls.empty());
    swipe->InputButtonStay({100, 98});
    EXPECT_EQ(log->calls, std::vector<std::string>{"down:1"});
}

TEST_F(SwipeInputTest, ASecondFingerBeforeTheReleaseAsksNotToBuffer) {
    Drag({100, 400}, {20, 400});
    Drag({300, 400}, {400, 400});  // a second press while the first finger is down
    swipe->InputButtonUp();
    Drag({100, 400}, {100, 300});
    EXPECT_EQ(log->calls, (std::vector<std::string>{"left:1", "right:0", "down:1"}));
}

TEST_F(SwipeInputTest, DoubleTapRidesOnceAndThreeTapsDoNotRideTwice) {
    fl::Screen::SetSize(960, 1600);  // taps pair within 20 pixels
    for (fl::Vec2 p : {fl::Vec2(500, 500), fl::Vec2(519, 500), fl::Vec2(519, 501)}) {
        swipe->InputButtonDown(p);
        swipe->InputButtonUp();
        Wait(0.05);
    }
    EXPECT_EQ(log->calls, std::vector<std::string>{"skis"});
    log->calls.clear();
    Wait(0.3);
    swipe->InputButtonDown({500, 500});
    swipe->InputButtonDown({521, 500});  // 21 pixels: too far
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(SwipeInputTest, EveryScheduledClearFiresAtItsOwnTime) {
    swipe->InputButtonDown({100, 100});  // A
    Wait(0.2);
    swipe->InputButtonDown({400, 600});  // B, far from A
    Wait(0.1);                           // A's clear (at 0.25) has fired, and it cleared B
    swipe->InputButtonDown({402, 600});  // C, next to B
    EXPECT_TRUE(log->calls.empty());
    EXPECT_EQ(swipe->oldTap, fl::Vec2(402, 600));
    Wait(0.3);
    EXPECT_EQ(swipe->oldTap, SwipeInputController::kNoTap);
}

TEST_F(SwipeInputTest, PointersFromInputDriveTheArea) {
    fl::Input::PointerDown(0, {240, 400});
    Frame();
    fl::Input::PointerMove(0, {240, 330});
    Frame();
    fl::Input::PointerMove(0, {240, 200});
    Frame();
    fl::Input::PointerUp(0, {240, 200});
    Frame();
    EXPECT_EQ(log->calls, std::vector<std::string>{"down:1"});
    EXPECT_FALSE(swipe->firstSwipe);
    EXPECT_EQ(swipe->oldSwipe, "");
    // Two taps that each begin and end inside one frame are still a double tap.
    for (int i = 0; i < 2; ++i) {
        fl::Input::PointerDown(1, {100, 100});
        fl::Input::PointerUp(1, {100, 100});
        Frame();
    }
    EXPECT_EQ(log->calls, (std::vector<std::string>{"down:1", "skis"}));
}

TEST_F(SwipeInputTest, AFingerHeldThroughAPauseDoesNotSwipeAfterIt) {
    fl::Input::PointerDown(0, {240, 400});
    Frame();
    fl::Time::SetTimeScale(0);
    Frame();
    fl::Time::SetTimeScale(1);
    fl::Input::PointerMove(0, {400, 400});
    Frame();
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(SwipeInputTest, KeyCommandsAreWholeSwipes) {
    PressKey(fl::Key::Left);
    PressKey(fl::Key::W);
    Frame();
    PressKey(fl::Key::Space);
    Frame();
    EXPECT_EQ(log->calls, (std::vector<std::string>{"left:1", "up:1", "skis"}));
}

}  // namespace
}  // namespace game
