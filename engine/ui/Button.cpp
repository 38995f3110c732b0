// Button clicks and their colour states.
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace fl::ui {

namespace {
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}
}  // namespace

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Button::Start() {
    CheckAll(onClick, "button '" + PathOf(gameObject()) + "'");
}

void Button::OnPointerDown(const PointerEvent&) {
    pressed_ = interactable;
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Copies: a listener may add or remove listeners, or destroy this button.
    const auto calls = onClick;
    const auto listeners = listeners_;
    InvokeAll(calls, {}, "button");
    for (const auto& listener : listeners) listener();
}

void Button::LateUpdate() {
    if (Graphic* g = Target())
        g->SetTint(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::OnDisable() {
    pressed_ = false;
    if (Graphic* g = Target()) g->SetTint(normalColor);
}

}  // namespace fl::ui
