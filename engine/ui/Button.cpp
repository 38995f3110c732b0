// Button clicks and their colour states.
#include "engine/ui/Button.h"

#include "engine/core/CallReport.h"
#include "engine/core/GameObject.h"

namespace fl::ui {

// Runs a button's clicks and tints its graphic by state. Pointer events set pressed_, and
// LateUpdate turns the state flags into a tint on the target graphic, if one is found; Click runs
// the bound calls first and then the code-side listeners.
Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

std::string Button::CheckBindings() const { return CheckAll(onClick, "onClick"); }

void Button::OnPointerDown(const PointerEvent&) {
    pressed_ = interactable;
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Copies: a listener may add or remove listeners, or destroy this button.
    const auto calls = onClick;
    const auto listeners = listeners_;
    InvokeAll(calls, {}, ("button '" + ObjectPath(&gameObject()) + "'").c_str());
    // Touches only the local copy, because the button itself may be gone by now.
    for (const auto& listener : listeners) listener();
}

void Button::LateUpdate() {
    if (Graphic* g = Target())
        g->SetTint(!interactable ? disabledColor
                   : pressed_    ? pressedColor
                   : focused     ? focusedColor
                                 : normalColor);
}

void Button::OnDisable() {
    pressed_ = false;
    if (Graphic* g = Target()) g->SetTint(normalColor);
}

}  // namespace fl::ui
