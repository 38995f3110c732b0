// SdlInput: turns SDL's mouse, touch and keyboard events into input events for a sink. The mouse
// is finger 0 and each touch finger gets the lowest free number from 1; positions become drawable
// pixels with y up (row 0 at the bottom). Key repeats are ignored; losing focus lifts every finger
// and key. While the sink wants typing, typed text, backspace ("\b") and Return ("\n") go to it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/platform/InputEvents.h"

union SDL_Event;

namespace fl {

class SdlInput {
  public:
    SdlInput() = default;
    explicit SdlInput(InputSink& sink) : sink_(&sink) {}
    // Where the events go from now on (the window sets it on each PumpEvents).
    void SetSink(InputSink& sink) { sink_ = &sink; }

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
    struct Point {
        float x = 0, y = 0;
    };
    Point MousePixels(float x, float y) const;
    Point FingerPixels(float x, float y) const;
    int FingerFor(int64_t sdlFinger, bool create);
    void EndFinger(int64_t sdlFinger, Point position);

    InputSink* sink_ = nullptr;
    float scaleX_ = 1, scaleY_ = 1;
    int drawableWidth_ = 1, drawableHeight_ = 1;
    bool mouseDown_ = false;
    Point mousePosition_;
    struct Finger {
        int64_t sdlId;
        int id;
        Point position;
    };
    std::vector<Finger> fingers_;
    std::vector<Key> heldKeys_;
};

}  // namespace fl
