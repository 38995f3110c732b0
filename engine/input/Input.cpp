// The per-frame input state.
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/context/EngineContext.h"

namespace fl {

namespace {

// The platform's events, straight into the state.
class StateSink final : public InputSink {
  public:
    void PointerDown(int fingerId, float x, float y) override { Input::PointerDown(fingerId, {x, y}); }
    void PointerMove(int fingerId, float x, float y) override { Input::PointerMove(fingerId, {x, y}); }
    void PointerUp(int fingerId, float x, float y) override { Input::PointerUp(fingerId, {x, y}); }
    void KeyDown(Key key) override { Input::KeyDown(key); }
    void KeyUp(Key key) override { Input::KeyUp(key); }
    void TextTyped(std::string_view utf8) override { Input::TextTyped(utf8); }
    bool TextInputWanted() const override { return Input::textInputWanted(); }
};

}  // namespace

InputSink& Input::Sink() {
    // One sink serves every context, because it holds no state and each event looks up the current
    // one.
    static StateSink sink;
    return sink;
}

// The state belongs to the current EngineContext, so it changes with the installed context.
Input::InputState& Input::State() {
    return EngineContext::Current().Get<InputState>();
}

// Skips finished touches, so a finger that lifts and lands again in one frame gets a new entry
// beside the old one.
Touch* Input::Find(int fingerId) {
    for (auto& t : State().touches)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void Input::BeginFrame() {
    auto& s = State();
    // Ended and cancelled touches stay readable until the next call, then go. Held keys and the
    // pointer position carry over.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    s.keyDown.fill(false);
    s.typed.clear();
}

void Input::PointerDown(int fingerId, Vec2 position) {
    auto& s = State();
    s.pointer = position;
    // A repeated down for a live finger only moves it.
    if (Touch* t = Find(fingerId)) {
        t->position = position;
        return;
    }
    s.touches.push_back({fingerId, position, {0, 0}, TouchPhase::Began});
}

void Input::PointerMove(int fingerId, Vec2 position) {
    State().pointer = position;
    Touch* t = Find(fingerId);
    if (!t) return;
    // Adds up within a frame: moves from 10 to 14 to 17 give 7.
    t->deltaPosition += position - t->position;
    t->position = position;
    // Began survives moves, so a new touch is not missed.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::PointerUp(int fingerId, Vec2 position) {
    State().pointer = position;
    Touch* t = Find(fingerId);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = TouchPhase::Ended;
}

void Input::KeyDown(Key k) {
    auto& s = State();
    // Repeats while the key is held do not count as new presses.
    if (!s.keyHeld[Index(k)]) s.keyDown[Index(k)] = true;
    s.keyHeld[Index(k)] = true;
}

// Leaves keyDown set, so a press and release within one frame still registers.
void Input::KeyUp(Key k) { State().keyHeld[Index(k)] = false; }

}  // namespace fl
