// SdlInput: turns SDL's mouse, touch and keyboard events into fl::Input calls. The mouse is finger
// 0 and each touch finger gets the lowest free number from 1; positions become window pixels with
// y up (row 0 at the bottom). Key repeats are ignored; losing focus lifts every finger and key.
// While a text field wants typing, typed text, backspace ("\b") and Return ("\n") go to its queue.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/app/Input.h"

union SDL_Event;

namespace fl {

class SdlInput {
  public:
    // The window's size in screen points and its drawable size in pixels (they differ on high-DPI
    // screens).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    void Handle(const SDL_Event& event);
    // Lifts every finger and releases every key (focus lost, window hidden).
    void ReleaseAll();

    // The game key an SDL scancode stands for; false for keys the game does not use.
    static bool KeyForScancode(int scancode, Key& key);

    // Builds a real SDL event and handles it, for tests of this translation: a key by SDL's name
    // ("Left", "W", "Space", "Escape", "F3", "AC Back"), the left mouse button or a motion at window
    // coordinates (y down, as SDL gives them), a finger at normalised coordinates.
    void FeedKey(std::string_view sdlKeyName, bool down, bool repeat = false);
    void FeedText(const char* utf8);
    void FeedMouseButton(bool down, int x, int y, bool fromTouch = false);
    void FeedMouseMotion(int x, int y);
    enum class FingerEvent { Down, Motion, Up };
    void FeedFinger(FingerEvent type, int64_t sdlFingerId, float x, float y);

  private:
    Vec2 MousePixels(float x, float y) const;
    Vec2 FingerPixels(float x, float y) const;
    int FingerFor(int64_t sdlFinger, bool create);
    void EndFinger(int64_t sdlFinger, Vec2 position);

    float scaleX_ = 1, scaleY_ = 1;
    int drawableWidth_ = 1, drawableHeight_ = 1;
    bool mouseDown_ = false;
    Vec2 mousePosition_{0, 0};
    struct Finger {
        int64_t sdlId;
        int id;
        Vec2 position;
    };
    std::vector<Finger> fingers_;
    std::vector<Key> heldKeys_;
};

}  // namespace fl
