// SDL events to input events.
#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace fl {

// Must run before positions mean anything, since the defaults describe a 1 by 1 screen. Taking
// sizes below 1 as 1 keeps the divisions defined. A window of 540 by 960 points with a drawable of
// 1080 by 1920 pixels gives a scale of 2 both ways.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
    scaleX_ = static_cast<float>(drawableWidth_) / static_cast<float>(std::max(windowWidth, 1));
    scaleY_ = static_cast<float>(drawableHeight_) / static_cast<float>(std::max(windowHeight, 1));
}

// Scales points to pixels, then flips y against the last row. With that 1080 by 1920 drawable,
// window point (100, 200) becomes (200, 1919 - 400) = (200, 1519).
SdlInput::Point SdlInput::MousePixels(float x, float y) const {
    return {x * scaleX_, static_cast<float>(drawableHeight_ - 1) - y * scaleY_};
}

// SDL gives touches as fractions of the window with y down, so the window size and scale play no
// part. On the same drawable, (0.5, 0.25) becomes (540, 0.75 * 1919) = (540, 1439.25).
SdlInput::Point SdlInput::FingerPixels(float x, float y) const {
    return {x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_ - 1)};
}

// Writes key only when it returns true, so callers must check the result before reading it.
bool SdlInput::KeyForScancode(int scancode, Key& key) {
    switch (scancode) {
        case SDL_SCANCODE_LEFT:
            key = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            key = Key::Right;
            return true;
        case SDL_SCANCODE_UP:
            key = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            key = Key::Down;
            return true;
        // Letters by position, so WASD stays under the same fingers on every keyboard layout.
        case SDL_SCANCODE_W:
            key = Key::W;
            return true;
        case SDL_SCANCODE_A:
            key = Key::A;
            return true;
        case SDL_SCANCODE_S:
            key = Key::S;
            return true;
        case SDL_SCANCODE_D:
            key = Key::D;
            return true;
        case SDL_SCANCODE_SPACE:
            key = Key::Space;
            return true;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            key = Key::Escape;
            return true;  // Android's back key
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            key = Key::Return;
            return true;
        case SDL_SCANCODE_F3:
            key = Key::F3;
            return true;
        default:
            return false;
    }
}

// Maps SDL's finger id to the small number the sink sees. Numbers start at 1 because 0 is the
// mouse, and a lifted finger's number is used again: with 1, 2 and 3 down, lifting 2 makes the
// next new touch 2. An unknown finger gives -1 unless create is set.
int SdlInput::FingerFor(int64_t sdlFinger, bool create) {
    for (const Finger& f : fingers_)
        if (f.sdlId == sdlFinger) return f.id;
    if (!create) return -1;
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
    // The position is a placeholder that Handle overwrites before it reports the touch.
    fingers_.push_back({sdlFinger, id, {0, 0}});
    return id;
}

void SdlInput::EndFinger(int64_t sdlFinger, Point position) {
    const int id = FingerFor(sdlFinger, false);
    // A finger already lifted by ReleaseAll has no entry left, so its real lift is not reported a
    // second time.
    if (id < 0) return;
    sink_->PointerUp(id, position.x, position.y);
    std::erase_if(fingers_, [sdlFinger](const Finger& f) { return f.sdlId == sdlFinger; });
}

// Needs a sink from the constructor or SetSink first, as sink_ starts out null and is used
// unchecked.
void SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_TEXTINPUT:
            if (sink_->TextInputWanted()) sink_->TextTyped(e.text.text);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // While a text field has focus, backspace and Return edit it (held backspace repeats).
            if (e.type == SDL_KEYDOWN && sink_->TextInputWanted()) {
                if (e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) sink_->TextTyped("\b");
                if (e.key.keysym.scancode == SDL_SCANCODE_RETURN && !e.key.repeat) sink_->TextTyped("\n");
            }
            Key key;
            // Repeats are dropped only here, after the text step, so a held backspace keeps
            // deleting. The text step does not return either: Return in a text field sends both
            // the newline and Key::Return.
            if (e.key.repeat || !KeyForScancode(e.key.keysym.scancode, key)) return;
            if (e.type == SDL_KEYDOWN) {
                sink_->KeyDown(key);
                // Each key is listed once however many downs arrive, so ReleaseAll sends one KeyUp
                // for it.
                if (std::find(heldKeys_.begin(), heldKeys_.end(), key) == heldKeys_.end())
                    heldKeys_.push_back(key);
            } else {
                sink_->KeyUp(key);
                std::erase(heldKeys_, key);
            }
            return;
        }
        // For this event, which is a device index, the kind both calls below expect. SDL sends
        // button events only for controllers that have been opened.
        case SDL_CONTROLLERDEVICEADDED:
            // Any gamepad works; closing it is SDL's at quit.
            if (SDL_IsGameController(e.cdevice.which)) SDL_GameControllerOpen(e.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // A gamepad speaks as the keys do: the D-pad as the arrows, A as Return, B as the back key.
            Key key;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = Key::Left; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = Key::Right; break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: key = Key::Up; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = Key::Down; break;
                case SDL_CONTROLLER_BUTTON_A: key = Key::Return; break;
                case SDL_CONTROLLER_BUTTON_B: key = Key::Escape; break;
                // Leaves before key is read, since other buttons never set it.
                default: return;
            }
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                sink_->KeyDown(key);
                if (std::find(heldKeys_.begin(), heldKeys_.end(), key) == heldKeys_.end()) heldKeys_.push_back(key);
            } else {
                sink_->KeyUp(key);
                std::erase(heldKeys_, key);
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events too; their mouse copies would press finger 0 twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            // Remembered so that ReleaseAll, which has no event to read, can lift the button where
            // the mouse last was.
            mousePosition_ = MousePixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            if (mouseDown_)
                sink_->PointerDown(0, mousePosition_.x, mousePosition_.y);
            else
                sink_->PointerUp(0, mousePosition_.x, mousePosition_.y);
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            mousePosition_ = MousePixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            sink_->PointerMove(0, mousePosition_.x, mousePosition_.y);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION: {
            const Point p = FingerPixels(e.tfinger.x, e.tfinger.y);
            // Only a touch down may add a finger. Motion from one that ReleaseAll already lifted
            // gives -1 and is ignored until it touches down again.
            const int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return;
            for (Finger& f : fingers_)
                if (f.id == id) f.position = p;
            if (e.type == SDL_FINGERDOWN)
                sink_->PointerDown(id, p.x, p.y);
            else
                sink_->PointerMove(id, p.x, p.y);
            return;
        }
        case SDL_FINGERUP:
            EndFinger(e.tfinger.fingerId, FingerPixels(e.tfinger.x, e.tfinger.y));
            return;
        default:
            return;
    }
}

// Uses the remembered positions and keys, then clears them, so a second call, as when focus loss
// and hiding both arrive, reports nothing more. The sink must not feed events back from these
// calls, because that could change the lists while they are being walked.
void SdlInput::ReleaseAll() {
    if (mouseDown_) sink_->PointerUp(0, mousePosition_.x, mousePosition_.y);
    mouseDown_ = false;
    for (const Finger& f : fingers_) sink_->PointerUp(f.id, f.position.x, f.position.y);
    fingers_.clear();
    for (Key k : heldKeys_) sink_->KeyUp(k);
    heldKeys_.clear();
}

// Calls Handle directly, without SDL's event queue. A name SDL does not know becomes the unknown
// scancode, which Handle ignores.
void SdlInput::FeedKey(std::string_view sdlKeyName, bool down, bool repeat) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    const std::string name(sdlKeyName);
    e.key.keysym.scancode = SDL_GetScancodeFromName(name.c_str());
    e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    Handle(e);
}

void SdlInput::FeedText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds text in a fixed array, so longer input is cut to fit with its terminator.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    Handle(e);
}

void SdlInput::FeedMouseButton(bool down, int x, int y, bool fromTouch) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    // Marked as a touch's mouse copy, the event should produce nothing, which lets a test check
    // that filter.
    e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    e.button.x = x;
    e.button.y = y;
    Handle(e);
}

void SdlInput::FeedMouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Handle(e);
}

// A Motion or Up has no effect unless a Down with the same id came before it and has not been
// lifted since.
void SdlInput::FeedFinger(FingerEvent type, int64_t sdlFingerId, float x, float y) {
    SDL_Event e{};
    e.type = type == FingerEvent::Down     ? SDL_FINGERDOWN
             : type == FingerEvent::Motion ? SDL_FINGERMOTION
                                           : SDL_FINGERUP;
    e.tfinger.fingerId = sdlFingerId;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Handle(e);
}

}  // namespace fl
