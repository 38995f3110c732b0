// The run state belongs to the world: a new world starts clean whatever the last one left, and
// the state of one context never shows through another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/context/EngineContext.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"

using namespace fl;

namespace {

// Checks that engine state is held per context. While a World lives its own context is the current
// one, so time, input, screen and random calls reach that world's state, and with no World they
// reach the process context. The tests change state inside a scope, leave it, and read what the
// next context holds.
TEST(ContextTest, ANewWorldStartsFromACleanSlate) {
    Random::Seed(5);
    // Drawn before any World exists, so this value comes from the process context's generator and
    // is compared with draws made in two worlds.
    const uint32_t firstDraw = Random::NextU32();
    {
        World first;
        Time::SetTimeScale(0.25f);
        Time::State().frameCount = 99;
        Input::BeginFrame();
        Input::KeyDown(Key::Left);
        Screen::SetSize(100, 60);
        Random::Seed(5);
        EXPECT_EQ(Random::NextU32(), firstDraw) << "the same seed draws the same in any context";
    }
    World second;
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FALSE(Input::GetKey(Key::Left)) << "a key held in the last world is not held in this one";
    EXPECT_EQ(Screen::Width(), 480);
    EXPECT_EQ(Screen::Height(), 800);
    Random::Seed(5);
    EXPECT_EQ(Random::NextU32(), firstDraw);
}

TEST(ContextTest, TheProcessContextComesBackUntouchedWhenTheWorldGoes) {
    Screen::SetSize(320, 200);
    {
        World world;
        EXPECT_EQ(&EngineContext::Current(), &world.context());
        Screen::SetSize(10, 10);
    }
    EXPECT_EQ(Screen::Width(), 320) << "what was set with no world is there again";
    Screen::SetSize(480, 800);
}

struct Noted {
    std::vector<std::string>* log = nullptr;
    std::string name;
    // A null log writes nothing, which lets the First made in `other` die without adding to the
    // list under test.
    ~Noted() {
        if (log) log->push_back(name);
    }
};
struct First : Noted {};
struct Second : Noted {};

TEST(ContextTest, SlotsAreMadeOnFirstUseAndFreedLastMadeFirst) {
    std::vector<std::string> freed;
    {
        EngineContext context;
        EngineContext::Install(&context);
        First& first = context.Get<First>();
        EXPECT_EQ(&first, &context.Get<First>()) << "one slot per kind";
        first.log = &freed;
        first.name = "first";
        Second& second = context.Get<Second>();
        second.log = &freed;
        second.name = "second";
        EngineContext other;
        EXPECT_EQ(other.Get<First>().log, nullptr) << "another context has its own slots";
        // Uninstalled while `context` still lives, so the current context is not left pointing at
        // a destroyed object when the block ends.
        EngineContext::Install(nullptr);
    }
    EXPECT_EQ(freed, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
