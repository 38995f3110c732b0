// What a platform reports of the player's hands, and where it reports it: keys, pointers (the mouse
// is finger 0, touches get 1, 2, ...) in drawable pixels with y up (row 0 at the bottom), and typed
// text. A platform delivers them to an InputSink while it pumps its events; engine/input keeps the
// per-frame state game code reads.
#pragma once

#include <cstdint>
#include <string_view>

namespace fl {

// The keys the engine reports. Letters are by position (WASD stays under the same fingers on every
// layout); Escape is also the device back key.
enum class Key : uint8_t { Left, Right, Up, Down, W, A, S, D, Space, Escape, Return, F3, Count };

class InputSink {
  public:
    virtual void PointerDown(int fingerId, float x, float y) = 0;
    virtual void PointerMove(int fingerId, float x, float y) = 0;
    virtual void PointerUp(int fingerId, float x, float y) = 0;
    // A key going down or up; a held key's repeats are not reported.
    virtual void KeyDown(Key key) = 0;
    virtual void KeyUp(Key key) = 0;
    // UTF-8 text typed while a field wants it; "\b" stands for a backspace, "\n" for Return.
    virtual void TextTyped(std::string_view utf8) = 0;
    // Whether a text field wants typing: only then is text delivered (and an on-screen keyboard shown).
    virtual bool TextInputWanted() const = 0;

  protected:
    ~InputSink() = default;
};

}  // namespace fl
