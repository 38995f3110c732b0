// The game's keys: arrows and WASD are the four swipes, Space a double tap (the hoverboard), Escape
// (the device back key on phones, B on a gamepad) goes back, Return (A on a gamepad) presses. In the
// menu, pages and dialogs the four swipe keys move the focus between buttons instead. The engine reports which keys went down; what they
// stand for is decided here, once.
#pragma once

#include <cstdint>

#include "engine/input/Input.h"

namespace game {

enum class InputCommand : uint8_t { SwipeLeft, SwipeRight, SwipeUp, SwipeDown, DoubleTap, Back, Press };

// The command `key` stands for; false for keys that stand for none (F3).
bool CommandForKey(fl::Key key, InputCommand& command);
// Whether a key standing for `command` went down this frame.
bool CommandDown(InputCommand command);

}  // namespace game
