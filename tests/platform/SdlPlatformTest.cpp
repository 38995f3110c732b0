// The SDL platform: keys, mouse and touch become the engine's keys and touches with their phases,
// in pixels with y up, through the whole path from SDL's queue; and the headless platform's screen
// and clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlPlatform.h"

using namespace fl;

namespace {

// Feeds key, mouse, finger and text events to SdlInput and checks what the engine's Input then
// reports. SdlInput hands them on through the sink it is built with. Input is state shared by the
// whole program, so the fixture resets it before each test and sets the sizes that turn points
// into pixels. Input::BeginFrame marks the edge between frames, and phases, key presses and typed
// text move on only when it is called between events. One test goes through a real window and
// SDL's own queue, and the last one covers the headless platform.
struct WindowInputTest : ::testing::Test {
    SdlInput sdl{Input::Sink()};
    void SetUp() override {
        Input::Reset();
        sdl.SetSizes(100, 200, 200, 400);  // a high-DPI screen: two pixels per point
    }
    static int KeysDown() {
        int n = 0;
        // Each bool adds 0 or 1, so a test that expects 1 also proves that no second key went down
        // with the first.
        for (int k = 0; k < static_cast<int>(Key::Count); ++k) n += Input::GetKeyDown(static_cast<Key>(k));
        return n;
    }
};

// One offscreen window for the program (null, and the reason, when no GL context can be had).
SdlPlatform* TestWindow(std::string* why) {
    // The window, the error and the flag outlive the call: later callers get the same window, or
    // the same reason for having none.
    static std::unique_ptr<SdlPlatform> window;
    static std::string error;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed creation is not tried again.
        tried = true;
        const char* driver = std::getenv("FL_TEST_VIDEO_DRIVER");
        // These variables must be in place before SDL and the GL driver start inside Create. The
        // last argument 1 overwrites a value already set, while the 0 below keeps it.
        setenv("SDL_VIDEODRIVER", driver ? driver : "offscreen", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);  // its writer thread upsets the leak check
        setenv("LP_NUM_THREADS", "0", 0);
        WindowSettings settings;
        settings.title = "platform tests";
        settings.width = 160;
        settings.height = 240;
        window = SdlPlatform::Create(settings, error);
    }
    if (!window && why) *why = error;
    return window.get();
}

}  // namespace

TEST_F(WindowInputTest, KeysMapToTheEnginesKeys) {
    struct Case {
        const char* sdlName;
        Key key;
    };
    const Case cases[] = {
        {"Left", Key::Left}, {"A", Key::A},   {"Right", Key::Right}, {"D", Key::D},
        {"Up", Key::Up},     {"W", Key::W},   {"Down", Key::Down},   {"S", Key::S},
        {"Space", Key::Space}, {"Escape", Key::Escape}, {"AC Back", Key::Escape},
        {"F3", Key::F3},     {"Return", Key::Return},
    };
    for (const Case& c : cases) {
        // Clears the key held by the previous case, so the count below starts from zero.
        Input::Reset();
        Input::BeginFrame();
        sdl.FeedKey(c.sdlName, true);
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << c.sdlName;
        EXPECT_TRUE(Input::GetKey(c.key)) << c.sdlName;
        EXPECT_EQ(KeysDown(), 1) << c.sdlName;
        // A new frame ends the "went down" state while the key stays held, so the repeat that
        // follows is the only thing that could set it again.
        Input::BeginFrame();
        sdl.FeedKey(c.sdlName, true, /*repeat=*/true);
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << c.sdlName << ": a held key's repeats are not new presses";
        EXPECT_EQ(KeysDown(), 0) << c.sdlName;
        sdl.FeedKey(c.sdlName, false);
        EXPECT_FALSE(Input::GetKey(c.key)) << c.sdlName;
    }
    Input::BeginFrame();
    sdl.FeedKey("Q", true);
    EXPECT_EQ(KeysDown(), 0) << "keys the engine does not report do nothing";
}

TEST_F(WindowInputTest, MouseIsFingerZeroInPixelsWithYUp) {
    Input::BeginFrame();
    sdl.FeedMouseButton(true, 10, 20);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // At two pixels per point, (10, 20) becomes (20, 40) from the top; the lowest of the 400 rows
    // is 0 and the top one 399, so y is 399 - 40 = 359.
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{20, 399 - 40}))
        << "points to pixels, rows counted from the bottom";

    // With no event in the new frame a held touch becomes Stationary, and the motion below then
    // turns it to Moved within the same frame.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    sdl.FeedMouseMotion(30, 20);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From x 10 to x 30 is 20 points, so 40 pixels.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{40, 0}));

    Input::BeginFrame();
    sdl.FeedMouseButton(false, 30, 10);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{60, 379}));
    // An ended touch stays listed for the rest of its frame, so that game code can see it end, and
    // is dropped at the next one.
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    sdl.FeedMouseMotion(5, 5);
    EXPECT_EQ(Input::touchCount(), 0) << "moving without a button held touches nothing";
    // The pointer position follows the mouse even with no button held: (5, 5) is 10 pixels across
    // and 399 - 10 = 389 up.
    EXPECT_EQ(Input::pointerPosition(), (Vec2{10, 389}));
}

TEST_F(WindowInputTest, TouchFingersGetTheirOwnNumbersAndTheirMouseCopiesAreIgnored) {
    Input::BeginFrame();
    // SDL's finger ids can be any number; the engine hands out small ones from 1, since 0 belongs
    // to the mouse.
    sdl.FeedFinger(SdlInput::FingerEvent::Down, 9001, 0.25f, 0.5f);
    // The same spot as the first finger: 25 of 100 points is 0.25 and 100 of 200 is 0.5.
    sdl.FeedMouseButton(true, 25, 100, /*fromTouch=*/true);
    sdl.FeedFinger(SdlInput::FingerEvent::Down, 9002, 0.75f, 0.0f);
    ASSERT_EQ(Input::touchCount(), 2) << "SDL's mouse copy of a touch is not a second finger";
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    // Finger positions are fractions of the window: x is 0.25 * 200 = 50 and y is 399 * (1 - 0.5)
    // = 199.5.
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{50, 199.5f}));
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{150, 399})) << "the top edge";

    Input::BeginFrame();
    sdl.FeedFinger(SdlInput::FingerEvent::Motion, 9002, 0.5f, 0.0f);
    sdl.FeedFinger(SdlInput::FingerEvent::Up, 9001, 0.25f, 0.5f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Input::BeginFrame();
    // Finger 9001 left the list at the new frame, so 9002 is now at index 0 but still has number
    // 2. An index is a place in the list, not a finger's identity.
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
    // Text passes through as UTF-8. Backspace and Return arrive as '\b' and '\n' in the same
    // string, and here a repeat does count, so holding Backspace goes on erasing.
    sdl.FeedText("Ана");
    sdl.FeedKey("Backspace", true);
    sdl.FeedKey("Backspace", true, /*repeat=*/true);
    sdl.FeedKey("Return", true);
    EXPECT_EQ(Input::inputString(), "Ана\b\b\n");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
    // The flag is shared by the whole program, so it is put back for the tests that follow.
    Input::SetTextInputWanted(false);
}

TEST_F(WindowInputTest, WindowPassesQueuedKeysThroughPumpEvents) {
    std::string whyNoWindow;
    SdlPlatform* window = TestWindow(&whyNoWindow);
    if (!window) GTEST_SKIP() << "no window: " << whyNoWindow;
    ASSERT_TRUE(window->PumpEvents(Input::Sink()));  // drain what the window's creation queued
    Input::BeginFrame();
    // Only puts the event in SDL's queue; Input learns of it when PumpEvents runs.
    window->PushKeyEvent("Space", true);
    EXPECT_TRUE(window->PumpEvents(Input::Sink()));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    window->PushKeyEvent("Space", false);
    window->PumpEvents(Input::Sink());
    EXPECT_FALSE(Input::GetKey(Key::Space));
}

TEST(HeadlessPlatformTest, AVirtualScreenAndAFixedFrameTime) {
    // Constructing the platform is what sets the Screen size read below.
    HeadlessPlatform platform(480, 800, 0.02);
    EXPECT_EQ(Screen::Width(), 480);
    EXPECT_EQ(Screen::Height(), 800);
    EXPECT_EQ(platform.drawableWidth(), 480);
    EXPECT_EQ(platform.graphicsApi(), GraphicsApi::None) << "no GPU headless";
    EXPECT_FALSE(platform.realTime());
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(platform.NextFrameSeconds(), 0.02);
    // This test has no fixture to clear what earlier tests left in Input.
    Input::Reset();
    EXPECT_TRUE(platform.PumpEvents(Input::Sink())) << "nothing ever closes a headless run";
    EXPECT_EQ(Input::touchCount(), 0);
}
