// Scripted input: gestures arrive frame by frame with the right phases and positions, keys raise
// their commands, waits on named conditions hold and time out, bad scripts are refused with the line.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

using namespace fl;

namespace {

// Runs short scripts inside a World, one frame at a time, and compares what Input reports with
// what the script asked for. A script is parsed from text, handed to the world as a system, and
// then acts during each tick, so the tests read touches, keys and typed text after the tick. Quit
// requests, the screen size, named conditions and the screenshot handler are shared by the whole
// process, so the tests set them up and take them back. Timing is counted in frames of 1/60
// second.
struct Sample {
    TouchPhase phase;
    Vec2 position;
    int fingerId;
};

// Each test gets a new World, which owns the parsed script; the script pointer is borrowed from it
// and stays null until Load succeeds.
struct InputScriptTest : ::testing::Test {
    World world;
    InputScript* script = nullptr;
    void SetUp() override {
        Application::ClearQuitRequest();
        // Fixes the numbers used below: the centre of 480 x 800 is (240, 400), and percentages are
        // taken of these sides.
        Screen::SetSize(480, 800);
    }
    // A failed or quitting script leaves a process-wide quit request, which would otherwise still
    // be set after this test.
    void TearDown() override { Application::ClearQuitRequest(); }
    void Load(const std::string& text) {
        std::string error;
        auto parsed = InputScript::Parse(text, "test.script", error);
        // An ASSERT inside a helper leaves just the helper, so after a parse error the calling
        // test carries on with script still null.
        ASSERT_TRUE(parsed) << error;
        script = &world.AddSystem(std::move(parsed));
    }
    // One frame as the app runs it; returns the touches the game saw in it.
    std::vector<Sample> Frame() {
        // The input frame has to open before the tick, because the script adds its touches and
        // keys to it while the world ticks.
        Input::BeginFrame();
        world.Tick(1.0 / 60);
        std::vector<Sample> seen;
        for (const Touch& t : Input::touches()) seen.push_back({t.phase, t.position, t.fingerId});
        return seen;
    }
};

}  // namespace

TEST_F(InputScriptTest, SwipeArrivesAsPressMovesAndReleaseAlongItsLine) {
    Load("swipe right 120 from 100 200 in 0.1");
    std::vector<Sample> all;
    // 0.1 s is about 6 frames at 60 a second, so 12 frames leave room for the press and the
    // release.
    for (int i = 0; i < 12; ++i)
        for (const Sample& s : Frame()) all.push_back(s);
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(all.front().phase, TouchPhase::Began);
    EXPECT_EQ(all.front().position, (Vec2{100, 200}));
    EXPECT_EQ(all.back().phase, TouchPhase::Ended);
    EXPECT_EQ(all.back().position, (Vec2{220, 200}));
    float x = 100;
    // The first and last samples are the press and the release; what lies between has to be moves,
    // each further right than the one before.
    for (size_t i = 1; i + 1 < all.size(); ++i) {
        EXPECT_EQ(all[i].phase, TouchPhase::Moved) << "frame " << i;
        EXPECT_GT(all[i].position.x, x) << "always further right";
        EXPECT_EQ(all[i].position.y, 200);
        x = all[i].position.x;
    }
    // The release happens where the finger already is, so the swipe's full 120 units are covered
    // by moves: 100 + 120 = 220.
    EXPECT_EQ(all[all.size() - 2].position, (Vec2{220, 200})) << "the last move reaches the end";
    EXPECT_EQ(script->status(), InputScript::Status::Finished);
}

TEST_F(InputScriptTest, DefaultSwipeStartsAtTheCentreAndPercentagesScaleWithTheScreen) {
    // Without a "from" the swipe starts at the centre. 10% of the height is 80, and down lowers y,
    // so it ends at 400 - 80 = 320; the tap lands at 50% of 480 and 25% of 800, which is (240,
    // 200).
    Load("swipe down 10%\ntap 50% 25%");
    std::vector<Sample> all;
    for (int i = 0; i < 20; ++i)
        for (const Sample& s : Frame()) all.push_back(s);
    EXPECT_EQ(all.front().position, (Vec2{240, 400}));
    // Both gestures are in one list, so the first Ended belongs to the swipe and the last sample
    // to the tap.
    auto ended =
        std::find_if(all.begin(), all.end(), [](const Sample& s) { return s.phase == TouchPhase::Ended; });
    ASSERT_NE(ended, all.end());
    EXPECT_EQ(ended->position, (Vec2{240, 320}));
    // The sample before the final release is the tap's press.
    EXPECT_EQ(all[all.size() - 2].position, (Vec2{240, 200}));
    EXPECT_EQ(all.back().phase, TouchPhase::Ended);
}

TEST_F(InputScriptTest, TapPressesAndReleasesOnSeparateFrames) {
    Load("tap 10 20\ntap 10 20\npress 300 300 finger 2\npress 50 60 finger 1\nrelease finger 2");
    // Declarators in one statement are initialised from left to right, so f1 to f4 are consecutive
    // frames.
    const auto f1 = Frame(), f2 = Frame(), f3 = Frame(), f4 = Frame();
    ASSERT_EQ(f1.size(), 1u);
    EXPECT_EQ(f1[0].phase, TouchPhase::Began);
    ASSERT_EQ(f2.size(), 1u);
    EXPECT_EQ(f2[0].phase, TouchPhase::Ended);
    EXPECT_EQ(f2[0].position, (Vec2{10, 20}));
    ASSERT_EQ(f3.size(), 1u);
    EXPECT_EQ(f3[0].phase, TouchPhase::Began) << "the second tap starts on a frame of its own";
    EXPECT_EQ(f4[0].phase, TouchPhase::Ended);
    const auto f5 = Frame(), f6 = Frame(), f7 = Frame();
    // Both presses have happened by now. Finger 2 is released in this frame and is still listed as
    // Ended, while finger 1 rests.
    ASSERT_EQ(f7.size(), 2u) << "two fingers down at once";
    EXPECT_EQ(f7[0].fingerId, 2);
    EXPECT_EQ(f7[0].phase, TouchPhase::Ended);
    EXPECT_EQ(f7[1].phase, TouchPhase::Stationary);
}

TEST_F(InputScriptTest, KeysGoDownForOneFrame) {
    Load("key left\nkey space\nkeydown escape");
    Frame();
    // GetKeyDown reports the frame in which a key goes down, GetKey the whole time it is held; on
    // the first frame both are true.
    EXPECT_TRUE(Input::GetKeyDown(Key::Left));
    EXPECT_TRUE(Input::GetKey(Key::Left));
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::Left));
    EXPECT_FALSE(Input::GetKeyDown(Key::Left));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space)) << "the next key goes down as the last one goes up";
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Escape)) << "keydown holds the key";
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}

TEST_F(InputScriptTest, TypedTextReachesTheFrameAsTyping) {
    // The doubled backslashes reach the script as a backslash and a letter, for the script to
    // interpret, while the single \n ends the first script line.
    Load("type \xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0   Lee\\n\ntype \\b\\bx");
    Frame();
    EXPECT_EQ(Input::inputString(), "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 Lee\n") << "words one space apart, \\n is Return";
    Frame();
    EXPECT_EQ(Input::inputString(), "\b\bx") << "each frame has its own typing; \\b is the backspace";
}

TEST_F(InputScriptTest, WaitsHoldUntilTheirTimeOrCondition) {
    bool ready = false;
    // The condition refers to the local variable ready, so it has to be unregistered before this
    // test returns.
    InputScript::RegisterCondition("statusGame==2", [&ready] { return ready; });
    Load("wait 0.5\nwaitfor statusGame==2 timeout 5\ntap 1 1");
    int frame = 0;
    // 0.5 s is 30 frames, so 29 silent frames lie within the wait. The next loop goes on to frame
    // 60, about half a second into the condition and far from its 5 s timeout.
    for (; frame < 29; ++frame) ASSERT_TRUE(Frame().empty());
    for (; frame < 60; ++frame) ASSERT_TRUE(Frame().empty()) << "waiting for the condition";
    ready = true;
    EXPECT_EQ(Frame().size(), 1u) << "the condition holds: the tap follows in the same frame";
    InputScript::UnregisterCondition("statusGame==2");
}

TEST_F(InputScriptTest, AConditionThatNeverHoldsFailsTheScript) {
    InputScript::RegisterCondition("never", [] { return false; });
    Load("# waits\n\nwaitfor never timeout 0.2\ntap 1 1");
    testing::internal::CaptureStderr();
    // The timeout of 0.2 s is 12 frames; 20 frames go well past it.
    for (int i = 0; i < 20; ++i) Frame();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(script->status(), InputScript::Status::Failed);
    EXPECT_NE(script->error().find("test.script:3"), std::string::npos) << script->error();
    EXPECT_NE(said.find("never"), std::string::npos);
    EXPECT_TRUE(Application::IsQuitRequested()) << "a failed script ends the run";
    InputScript::UnregisterCondition("never");
}

TEST_F(InputScriptTest, WaitingOnAConditionNobodyRegisteredFails) {
    Load("waitfor nobodyRegisteredThis");
    testing::internal::CaptureStderr();
    // One frame is enough: an unknown name fails at once instead of waiting for a timeout.
    Frame();
    // The captured text is thrown away; capturing merely keeps the expected complaint out of the
    // test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(script->status(), InputScript::Status::Failed);
    EXPECT_NE(script->error().find("no condition of that name"), std::string::npos) << script->error();
}

TEST_F(InputScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad cases[] = {
        {"jump 1 2", "unknown command 'jump'"}, {"tap 10", "expected"},
        {"tap 10 twenty", "not a number"},      {"swipe sideways 10", "left, right, up or down"},
        {"key banana", "unknown key"},          {"wait -1", "seconds"},
        {"tap 1 2 in 3", "does not belong"},    {"move 1 2 finger -1", "finger needs a whole number"}};
    for (const Bad& b : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(std::string("wait 0\n") + b.text, "s.txt", error)) << b.text;
        EXPECT_NE(error.find("s.txt:2: "), std::string::npos) << error;
        EXPECT_NE(error.find(b.message), std::string::npos) << b.text << " → " << error;
    }
    std::string error;
    EXPECT_FALSE(InputScript::LoadFile("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(InputScriptTest, ScreenshotsGoToTheRendererAndQuitEndsTheRun) {
    std::vector<std::string> taken;
    InputScript::SetScreenshotHandler([&taken](const std::string& path) { taken.push_back(path); });
    Load("screenshot /tmp/menu.png\nquit");
    // A screenshot and a quit take no frame of their own, so both lines run in this single one.
    Frame();
    EXPECT_EQ(taken, (std::vector<std::string>{"/tmp/menu.png"}));
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(script->status(), InputScript::Status::Finished);
    // The handler holds a reference to the local list, so it must be gone before the list is.
    InputScript::SetScreenshotHandler(nullptr);
}
