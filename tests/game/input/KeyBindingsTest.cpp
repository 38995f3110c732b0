// The game's keys: arrows and WASD are the four swipes, Space a double tap, Escape goes back, Return
// presses; the other keys the engine reports stand for nothing. A command is down on the frame its key goes down.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/input/KeyBindings.h"

namespace game {
namespace {

constexpr InputCommand kCommands[] = {InputCommand::SwipeLeft, InputCommand::SwipeRight,
                                      InputCommand::SwipeUp,   InputCommand::SwipeDown,
                                      InputCommand::DoubleTap, InputCommand::Back,
                                      InputCommand::Press};

int CommandsDown() {
    int n = 0;
    for (InputCommand c : kCommands) n += CommandDown(c);
    return n;
}

TEST(KeyBindingsTest, EachKeyStandsForItsCommandOnTheFrameItGoesDown) {
    struct Case {
        fl::Key key;
        int command;  // -1: none
    };
    const Case cases[] = {
        {fl::Key::Left, int(InputCommand::SwipeLeft)},
        {fl::Key::A, int(InputCommand::SwipeLeft)},
        {fl::Key::Right, int(InputCommand::SwipeRight)},
        {fl::Key::D, int(InputCommand::SwipeRight)},
        {fl::Key::Up, int(InputCommand::SwipeUp)},
        {fl::Key::W, int(InputCommand::SwipeUp)},
        {fl::Key::Down, int(InputCommand::SwipeDown)},
        {fl::Key::S, int(InputCommand::SwipeDown)},
        {fl::Key::Space, int(InputCommand::DoubleTap)},
        {fl::Key::Escape, int(InputCommand::Back)},
        {fl::Key::F3, -1},
        {fl::Key::Return, int(InputCommand::Press)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        InputCommand mapped{};
        EXPECT_EQ(CommandForKey(c.key, mapped), c.command >= 0);
        if (c.command >= 0) {
            EXPECT_EQ(int(mapped), c.command);
        }
        fl::Input::Reset();
        fl::Input::BeginFrame();
        fl::Input::KeyDown(c.key);
        EXPECT_EQ(CommandsDown(), c.command < 0 ? 0 : 1);
        if (c.command >= 0) {
            EXPECT_TRUE(CommandDown(InputCommand(c.command)));
        }
        fl::Input::BeginFrame();
        fl::Input::KeyDown(c.key);  // still held: not a new press
        EXPECT_EQ(CommandsDown(), 0) << "a held key stands for its command once";
        fl::Input::KeyUp(c.key);
    }
    fl::Input::Reset();
}

}  // namespace
}  // namespace game
