// TouchArea: a full-screen (or any) area that reports raw presses for gesture input: the press, every
// frame while it lasts (moving or holding), and the release. Put it under the buttons with a
// transparent Image as its raycast target: presses that land on a button never reach it, so a button
// press is not also a swipe. The event's position is PointerEvent::Current() during the calls.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiCall.h"

namespace fl::ui {

class TouchArea : public PointerHandler {
  public:
    using BaseComponent = PointerHandler;

    std::vector<UiCall> onPointerDown;
    std::vector<UiCall> onPointerStay;
    std::vector<UiCall> onPointerUp;

    template <class V>
    void Visit(V& v) {
        v.Field("onPointerDown", onPointerDown);
        v.Field("onPointerStay", onPointerStay);
        v.Field("onPointerUp", onPointerUp);
    }

    std::string CheckBindings() const override;

    // Code-side listeners for the press, every frame while it lasts, and the release (not saved,
    // not copied by Instantiate).
    struct Listener {
        std::function<void()> down, stay, up;
    };
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

    bool AcceptsPress() const override { return true; }
    bool IsTouchArea() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerStay(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerCancel(const PointerEvent& e) override { OnPointerUp(e); }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace fl::ui
