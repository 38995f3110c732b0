// Input as game code reads it: pointers (mouse or fingers) with their phase, and keys. The
// platform's events (through Sink()) or the input script feed it once per frame. Positions are in
// window pixels with y up (0 at the bottom edge). What a key stands for is the game's to say.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/InputEvents.h"

namespace fl {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Reading (game side).
    static int touchCount() { return static_cast<int>(State().touches.size()); }
    static const Touch& GetTouch(int index) { return State().touches.at(index); }
    static const std::vector<Touch>& touches() { return State().touches; }
    static bool GetKey(Key k) { return State().keyHeld[Index(k)]; }
    static bool GetKeyDown(Key k) { return State().keyDown[Index(k)]; }
    static Vec2 pointerPosition() { return State().pointer; }
    // Text typed this frame (UTF-8) for text fields: '\b' stands for a backspace, '\n' for Return.
    static const std::string& inputString() { return State().typed; }
    // Whether a text field wants typing (the back-end may show an on-screen keyboard).
    static bool textInputWanted() { return State().textInputWanted; }

    // Feeding (back-end side). BeginFrame ends the touches that ended last frame and clears the
    // one-frame flags.
    static void BeginFrame();
    static void PointerDown(int fingerId, Vec2 position);
    static void PointerMove(int fingerId, Vec2 position);
    static void PointerUp(int fingerId, Vec2 position);
    // A key going down is "down" for the frame (GetKeyDown) unless it was held already.
    static void KeyDown(Key k);
    static void KeyUp(Key k);
    // Typed text, or "\b" / "\n" for the backspace and Return keys while a field has focus.
    static void TextTyped(std::string_view utf8) { State().typed.append(utf8); }
    static void SetTextInputWanted(bool wanted) { State().textInputWanted = wanted; }
    static void Reset() { State() = InputState{}; }

    // The platform's events, delivered to this state (Platform::PumpEvents(Input::Sink())).
    static InputSink& Sink();

private:
    struct InputState {
        std::vector<Touch> touches;
        std::array<bool, size_t(Key::Count)> keyHeld{};
        std::array<bool, size_t(Key::Count)> keyDown{};
        Vec2 pointer{0, 0};
        std::string typed;
        bool textInputWanted = false;
    };
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    static InputState& State();
    static Touch* Find(int fingerId);
};

}  // namespace fl
