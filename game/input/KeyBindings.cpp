// The key table.
#include "game/input/KeyBindings.h"

namespace game {

namespace {

struct Binding {
    fl::Key key;
    InputCommand command;
};

// Several keys may share a command, but each key appears once, so the first match in CommandForKey
// is the only one.
constexpr Binding kBindings[] = {
    {fl::Key::Left, InputCommand::SwipeLeft},   {fl::Key::A, InputCommand::SwipeLeft},
    {fl::Key::Right, InputCommand::SwipeRight}, {fl::Key::D, InputCommand::SwipeRight},
    {fl::Key::Up, InputCommand::SwipeUp},       {fl::Key::W, InputCommand::SwipeUp},
    {fl::Key::Down, InputCommand::SwipeDown},   {fl::Key::S, InputCommand::SwipeDown},
    {fl::Key::Space, InputCommand::DoubleTap},  {fl::Key::Escape, InputCommand::Back},
    {fl::Key::Return, InputCommand::Press},
};

}  // namespace

// Leaves `command` unchanged when no entry matches, so the caller must check the result before
// using it.
bool CommandForKey(fl::Key key, InputCommand& command) {
    for (const Binding& b : kBindings)
        if (b.key == key) {
            command = b.command;
            return true;
        }
    return false;
}

// Tests every key bound to the command, as Left and A both give SwipeLeft; both going down in one
// frame still give a single true.
bool CommandDown(InputCommand command) {
    for (const Binding& b : kBindings)
        if (b.command == command && fl::Input::GetKeyDown(b.key)) return true;
    return false;
}

}  // namespace game
