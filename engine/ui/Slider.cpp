// Slider value, pointer following and the fill and handle anchors.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace fl::ui {

// Presses and drags reach FollowPointer, which turns the screen position into a fraction of the
// track and hands it on to SetValue. SetValue clamps, stores, moves the anchors and then runs the
// bound calls, so a callee sees the slider already updated. Start and LateUpdate refresh the
// anchors without notifying.
float Slider::Clamped(float v) const {
    // std::clamp needs its limits in order, and minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float v) {
    v = Clamped(v);
    // With wholeNumbers, dragging from 2.1 to 2.4 rounds to 2 both times, so no second call goes
    // out.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    InvokeAll(onValueChanged, value_, "slider");
}

void Slider::Start() {
    value_ = Clamped(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = axis();
    // t counts from the low end of the axis: RightToLeft at a normalized 0.25 gives 0.75, and the
    // fill spans 0.75 to 1.
    const float t = reversed() ? 1 - normalizedValue() : normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin[a] = reversed() ? t : 0;
        fill->anchorMax[a] = reversed() ? 1 : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin[a] = t;
        handle->anchorMax[a] = t;
    }
}

void Slider::FollowPointer(const PointerEvent& e) {
    if (!interactable) return;
    // The track is the area the handle (or else the fill) moves in: its parent's rectangle.
    const RectTransform* inner = handleRect.Get() ? handleRect.Get() : fillRect.Get();
    const RectTransform* track = nullptr;
    if (inner && inner->gameObject().parent())
        track = inner->gameObject().parent()->GetComponent<RectTransform>();
    if (!track) track = gameObject().GetComponent<RectTransform>();
    if (!track || !track->laidOut() || track->size()[axis()] <= 0) return;
    const Vec2 local = track->ScreenToLocal(e.position);
    float t = (local[axis()] - track->rect().min[axis()]) / track->size()[axis()];
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

}  // namespace fl::ui
