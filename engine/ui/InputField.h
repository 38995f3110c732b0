// InputField: a one-line text box. A click gives it the focus; while focused it takes the text typed
// (Input::inputString(): backspace removes the last character, Return ends the edit), shows it in its
// text component and a blinking caret, and hides the placeholder (the hint with its own colour) while
// there is text. Ends editing on Return, when something else is pressed or when the field is
// switched off (its page or dialog closed while typing), firing onEndEdit: what was typed is kept.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/PointerHandler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCall.h"

namespace fl::ui {

enum class InputContentType : uint8_t { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

class InputField : public PointerHandler {
  public:
    using BaseComponent = PointerHandler;

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    std::string text;
    int characterLimit = 0;  // 0: no limit (counted in characters, not bytes)
    InputContentType contentType = InputContentType::Standard;
    bool interactable = true;
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    float caretBlinkRate = 0.85f;  // seconds per blink
    std::vector<UiCall> onValueChanged;
    std::vector<UiCall> onEndEdit;

    template <class V>
    void Visit(V& v) {
        v.Field("textComponent", textComponent);
        v.Field("placeholder", placeholder);
        v.Field("text", text);
        v.Field("characterLimit", characterLimit);
        v.Field("contentType", contentType);
        v.Field("interactable", interactable);
        v.Field("caretColor", caretColor);
        v.Field("caretBlinkRate", caretBlinkRate);
        v.Field("onValueChanged", onValueChanged);
        v.Field("onEndEdit", onEndEdit);
    }

    bool focused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // The caret's rectangle in the text component's space, when it should be drawn this frame.
    bool CaretRect(UiRect& out) const;
    // The field that has the focus, or null.
    static InputField* Focused();

    void Start() override;
    std::string CheckBindings() const override {
        std::string problem = CheckAll(onValueChanged, "onValueChanged");
        return problem.empty() ? CheckAll(onEndEdit, "onEndEdit") : problem;
    }
    void Update() override;
    void OnDisable() override { DeactivateInputField(); }
    void OnDestroy() override;

    bool AcceptsPress() const override { return true; }
    void OnPointerClick(const PointerEvent&) override { ActivateInputField(); }
    void OnDeselect() override { DeactivateInputField(); }

  private:
    void ReleaseFocus();
    bool Accepts(char32_t c) const;
    void Sync();
    void TakeTyping();

    bool focused_ = false;
    double focusTime_ = 0;
};

}  // namespace fl::ui
