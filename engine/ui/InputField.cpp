// Text entry.
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/context/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/text/Utf8.h"
#include "engine/time/Time.h"

namespace fl::ui {

namespace {
// Kept in the engine context, so each context has at most one focused field; null means none.
struct Focus {
    InputField* field = nullptr;
};

InputField*& FocusSlot() {
    return EngineContext::Current().Get<Focus>().field;
}
}  // namespace

InputField* InputField::Focused() {
    return FocusSlot();
}

void InputField::Start() {
    Sync();
}

void InputField::ActivateInputField() {
    if (!interactable || focused_) return;
    // The other field must let go first: its ReleaseFocus switches text input off, which would
    // undo the request below if it came later.
    if (InputField* other = FocusSlot(); other && other != this) other->DeactivateInputField();
    focused_ = true;
    focusTime_ = Time::unscaledTime();
    FocusSlot() = this;
    Input::SetTextInputWanted(true);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Focus is gone before the listeners run, so one that calls DeactivateInputField again returns
    // at once.
    ReleaseFocus();
    InvokeAll(onEndEdit, text, "input field");
}

void InputField::ReleaseFocus() {
    focused_ = false;
    // A field without focus also gets here through OnDestroy and must not clear another field's
    // slot. Destroying a focused field skips onEndEdit.
    if (FocusSlot() == this) {
        FocusSlot() = nullptr;
        Input::SetTextInputWanted(false);
    }
}

void InputField::OnDestroy() {
    ReleaseFocus();
}

bool InputField::Accepts(char32_t c) const {
    if (c < 0x20 || c == 0x7F) return false;
    const bool digit = c >= U'0' && c <= U'9';
    switch (contentType) {
        case InputContentType::Standard:
            return true;
        case InputContentType::IntegerNumber:
            // Typing only appends, so an empty text means the minus sign would come first.
            return digit || (c == U'-' && text.empty());
        case InputContentType::DecimalNumber:
            return digit || (c == U'-' && text.empty()) || (c == U'.' && text.find('.') == std::string::npos);
        case InputContentType::Alphanumeric:
            return digit || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    }
    return false;
}

void InputField::TakeTyping() {
    const std::string& typed = Input::inputString();
    if (typed.empty()) return;
    // Compared at the end, so a character typed and erased within one frame raises no
    // onValueChanged.
    const std::string before = text;
    bool ended = false;
    for (char32_t c : Utf8::Decode(typed)) {
        if (c == U'\b') {
            Utf8::PopBack(text);
        } else if (c == U'\n' || c == U'\r') {
            ended = true;
            // Whatever was typed after Enter in the same frame is dropped. onValueChanged still
            // fires before onEndEdit.
            break;
        } else if (Accepts(c) && (characterLimit <= 0 || int(Utf8::CountCodePoints(text)) < characterLimit)) {
            Utf8::Append(text, c);
        }
    }
    if (text != before) {
        focusTime_ = Time::unscaledTime();  // the caret shows steadily while typing
        Sync();
        InvokeAll(onValueChanged, text, "input field");
    }
    if (ended) DeactivateInputField();
}

void InputField::Update() {
    if (focused_ && interactable) TakeTyping();
    // Checked after typing, so a listener that turns interactable off ends the editing in the same
    // frame.
    if (focused_ && !interactable) DeactivateInputField();
    Sync();
}

// Writes only on a difference. Running every Update, it also picks up text assigned from code.
void InputField::Sync() {
    if (Text* t = textComponent.Get(); t && t->text != text) t->text = text;
    if (Graphic* p = placeholder.Get(); p && p->enabled() != text.empty()) p->SetEnabled(text.empty());
}

bool InputField::CaretRect(UiRect& out) const {
    const Text* t = textComponent.Get();
    if (!focused_ || !t || !t->isActiveAndEnabled()) return false;
    const double since = Time::unscaledTime() - focusTime_;
    // A rate of 1 shows the caret for half a second, then hides it for half; zero or less keeps it
    // steady.
    if (caretBlinkRate > 0 && std::fmod(since, double(caretBlinkRate)) > caretBlinkRate * 0.5) return false;
    const Vec2 end = t->EndPosition();
    const float height = std::max(t->lineHeight(), float(t->fontSize));
    out = {{end.x, end.y - height * 0.25f}, {std::max(1.0f, float(t->fontSize) * 0.08f), height}};
    return true;
}

}  // namespace fl::ui
