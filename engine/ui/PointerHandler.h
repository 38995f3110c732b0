// PointerHandler: the base of the UI components that take pointer events (Button, Slider,
// InputField, ScrollRect, TouchArea). The UI system sends each event to the handler nearest the
// topmost raycast target, walking up the hierarchy: presses and clicks to the first that accepts
// presses, drags to the first that accepts drags (a drag inside a scroll view cancels the button
// press it started on, so scrolling never clicks).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl::ui {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position{0, 0};       // screen pixels, y up
    Vec2 pressPosition{0, 0};  // where the press began
    Vec2 delta{0, 0};          // movement since the last event
    float unscaledDeltaTime = 0;

    // The event being delivered right now (for operations called by name, which take no event);
    // null outside a delivery.
    static const PointerEvent* Current();
};

class PointerHandler : public Component {
  public:
    using BaseComponent = PointerHandler;

    virtual bool AcceptsPress() const { return false; }
    virtual bool AcceptsDrag() const { return false; }
    // Presses on a touch area are not "used by the UI": the game's swipe input takes them.
    virtual bool IsTouchArea() const { return false; }

    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // The press ended without a click: a drag took it over, or the pointer was cancelled.
    virtual void OnPointerCancel(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    // Every frame a press lasts, moving or not.
    virtual void OnPointerStay(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    // Another element was pressed (input fields lose focus).
    virtual void OnDeselect() {}
};

}  // namespace fl::ui
