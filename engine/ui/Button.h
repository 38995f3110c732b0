// Button: fires its bound operations when clicked (pressed and released over it, not dragged away
// into a scroll). A button that is not interactable takes the press (nothing under it fires) but
// does nothing, and shows its disabled colour. The click sound is the game's business.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiCall.h"

namespace fl::ui {

class Button : public PointerHandler {
  public:
    using BaseComponent = PointerHandler;

    bool interactable = true;
    Ref<Graphic> targetGraphic;  // null: the graphic on this object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Color focusedColor{1, 0.86f, 0.42f, 1};  // held by the keyboard or gamepad focus
    bool focused = false;                    // set by the UI's focus, not saved
    bool navigable = true;  // false: keys never move the focus here (a full-screen tap area)
    std::vector<UiCall> onClick;

    template <class V>
    void Visit(V& v) {
        v.Field("interactable", interactable);
        v.Field("targetGraphic", targetGraphic);
        v.Field("normalColor", normalColor);
        v.Field("pressedColor", pressedColor);
        v.Field("disabledColor", disabledColor);
        v.Field("focusedColor", focusedColor);
        v.Field("navigable", navigable);
        v.Field("onClick", onClick);
        v.Method("Click", &Button::Click);
    }

    // Code-side listeners (not saved, not copied by Instantiate).
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Fires as a click would (when interactable).
    void Click();
    bool pressed() const { return pressed_; }

    std::string CheckBindings() const override;
    void LateUpdate() override;
    void OnDisable() override;

    bool AcceptsPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
    void OnPointerCancel(const PointerEvent&) override { pressed_ = false; }
    void OnPointerClick(const PointerEvent&) override { Click(); }

  private:
    Graphic* Target() const;
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace fl::ui
