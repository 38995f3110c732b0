// The window's input: SDL keys, mouse and touch become game keys, commands and touches with their
// phases, in pixels with y up.
#include <gtest/gtest.h>

#include "RenderTestKit.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlPlatform.h"

using namespace fl;

namespace {

// Feeds key, mouse, finger and text events to an SdlInput and reads the result back through the
// static Input state, which its sink writes to. That state outlives a test, so SetUp resets it and
// gives the sizes used to turn points into pixels. Input::BeginFrame() separates frames: a new
// press, a command and typed text last for one frame, while held keys and touches carry over. The
// last test goes through the real window's event queue instead.
struct WindowInputTest : ::testing::Test {
    SdlInput sdl{Input::Sink()};
    void SetUp() override {
        Input::Reset();
        sdl.SetSizes(100, 200, 200, 400);  // a high-DPI screen: two pixels per point
    }
    // Adds one for each command set in the current frame, so a test can show that nothing fired
    // besides the command it expects.
    static int CommandCount() {
        int n = 0;
        for (int c = 0; c < static_cast<int>(InputCommand::Count); ++c)
            n += Input::GetCommand(static_cast<InputCommand>(c));
        return n;
    }
};

}  // namespace

TEST_F(WindowInputTest, KeysMapToTheirCommands) {
    struct Case {
        const char* sdlName;
        Key key;
        int command;  // -1: none
    };
    const Case cases[] = {
        {"Left", Key::Left, int(InputCommand::SwipeLeft)},
        {"A", Key::A, int(InputCommand::SwipeLeft)},
        {"Right", Key::Right, int(InputCommand::SwipeRight)},
        {"D", Key::D, int(InputCommand::SwipeRight)},
        {"Up", Key::Up, int(InputCommand::SwipeUp)},
        {"W", Key::W, int(InputCommand::SwipeUp)},
        {"Down", Key::Down, int(InputCommand::SwipeDown)},
        {"S", Key::S, int(InputCommand::SwipeDown)},
        {"Space", Key::Space, int(InputCommand::DoubleTap)},
        {"Escape", Key::Escape, int(InputCommand::Back)},
        {"AC Back", Key::Escape, int(InputCommand::Back)},
        {"F3", Key::F3, -1},
        {"Return", Key::Return, -1},
    };
    for (const Case& c : cases) {
        // A clean start keeps one row from counting in the next: Left and A both give SwipeLeft.
        Input::Reset();
        Input::BeginFrame();
        sdl.FeedKey(c.sdlName, true);
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << c.sdlName;
        EXPECT_TRUE(Input::GetKey(c.key)) << c.sdlName;
        // The count rules out extra commands, and the check below pins the right one. F3 gives 0
        // commands yet still reads as a pressed key.
        EXPECT_EQ(CommandCount(), c.command < 0 ? 0 : 1) << c.sdlName;
        if (c.command >= 0) {
            EXPECT_TRUE(Input::GetCommand(static_cast<InputCommand>(c.command))) << c.sdlName;
        }
        // The new frame ends the press and its command but not the hold, so only the repeat could
        // set them again.
        Input::BeginFrame();
        sdl.FeedKey(c.sdlName, true, /*repeat=*/true);
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << c.sdlName << ": a held key's repeats are not new presses";
        EXPECT_EQ(CommandCount(), 0) << c.sdlName;
        sdl.FeedKey(c.sdlName, false);
        EXPECT_FALSE(Input::GetKey(c.key)) << c.sdlName;
    }
    Input::BeginFrame();
    sdl.FeedKey("Q", true);
    EXPECT_EQ(CommandCount(), 0) << "keys the game does not use do nothing";
}

TEST_F(WindowInputTest, MouseIsFingerZeroInPixelsWithYUp) {
    Input::BeginFrame();
    sdl.FeedMouseButton(true, 10, 20);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Row 20 × 2 = 40 from the top of 400 becomes 399 − 40 = 359 from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{20, 399 - 40}))
        << "points to pixels, rows counted from the bottom";

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    sdl.FeedMouseMotion(30, 20);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{40, 0}));

    Input::BeginFrame();
    // The release carries its own position: 10 points down gives 399 − 20 = 379 with no motion
    // event before it. The ended touch stays listed until the next BeginFrame.
    sdl.FeedMouseButton(false, 30, 10);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{60, 379}));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    sdl.FeedMouseMotion(5, 5);
    EXPECT_EQ(Input::touchCount(), 0) << "moving without a button held touches nothing";
    EXPECT_EQ(Input::pointerPosition(), (Vec2{10, 389}));
}

TEST_F(WindowInputTest, TouchFingersGetTheirOwnNumbersAndTheirMouseCopiesAreIgnored) {
    Input::BeginFrame();
    // Finger positions are fractions of the window, unlike the mouse's points: x is 0.25 × 200 =
    // 50, and y is 399 × (1 − 0.5) = 199.5.
    sdl.FeedFinger(SdlInput::FingerEvent::Down, 9001, 0.25f, 0.5f);
    sdl.FeedMouseButton(true, 25, 100, /*fromTouch=*/true);
    sdl.FeedFinger(SdlInput::FingerEvent::Down, 9002, 0.75f, 0.0f);
    ASSERT_EQ(Input::touchCount(), 2) << "SDL's mouse copy of a touch is not a second finger";
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{50, 199.5f}));
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{150, 399})) << "the top edge";

    Input::BeginFrame();
    sdl.FeedFinger(SdlInput::FingerEvent::Motion, 9002, 0.5f, 0.0f);
    sdl.FeedFinger(SdlInput::FingerEvent::Up, 9001, 0.25f, 0.5f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Input::BeginFrame();
    // Finger 9001 has left the list, so 9002 is now at index 0 and the new finger sits at index 1
    // with number 1. Index and fingerId are not interchangeable.
    sdl.FeedFinger(SdlInput::FingerEvent::Down, 9003, 0.1f, 0.1f);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1) << "the lowest free number is reused";

    // Losing focus lifts every finger and key, so nothing stays pressed.
    sdl.FeedKey("Left", true);
    Input::BeginFrame();
    sdl.ReleaseAll();
    for (const Touch& t : Input::touches()) EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetKey(Key::Left));
}

TEST_F(WindowInputTest, TypedTextReachesOnlyAFieldThatWantsIt) {
    Input::BeginFrame();
    sdl.FeedText("w");
    EXPECT_EQ(Input::inputString(), "") << "no field has focus: WASD steers, it does not type";
    Input::SetTextInputWanted(true);
    sdl.FeedText("Ана");
    sdl.FeedKey("Backspace", true);
    // Here a repeat does count, unlike for commands. Each Backspace adds a \b and Return a
    // newline, in the order fed, and the text before them is not shortened.
    sdl.FeedKey("Backspace", true, /*repeat=*/true);
    sdl.FeedKey("Return", true);
    EXPECT_EQ(Input::inputString(), "Ана\b\b\n");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
    Input::SetTextInputWanted(false);
}

TEST_F(WindowInputTest, WindowPassesQueuedKeysThroughPumpEvents) {
    FL_REQUIRE_GL();
    SdlPlatform* window = fltest::TestWindow();
    ASSERT_TRUE(window->PumpEvents(Input::Sink()));  // drain what the window's creation queued
    Input::BeginFrame();
    // The event waits in the queue until PumpEvents hands it to the sink.
    window->PushKeyEvent("Space", true);
    EXPECT_TRUE(window->PumpEvents(Input::Sink()));
    EXPECT_TRUE(Input::GetCommand(InputCommand::DoubleTap));
    window->PushKeyEvent("Space", false);
    window->PumpEvents(Input::Sink());
    EXPECT_FALSE(Input::GetKey(Key::Space));
}
