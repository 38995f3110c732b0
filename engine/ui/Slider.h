// Slider: a value between minValue and maxValue set by pressing or dragging along its track. It drives
// the anchors of its fill and handle rectangles (the fill spans from the start to the value, the
// handle sits on it) and fires onValueChanged (the new value as the dynamic argument) whenever the
// value changes, also when code sets it.
#pragma once

#include <vector>

#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCall.h"

namespace fl::ui {

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public PointerHandler {
  public:
    using BaseComponent = PointerHandler;

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<UiCall> onValueChanged;

    template <class V>
    void Visit(V& v) {
        v.Field("fillRect", fillRect);
        v.Field("handleRect", handleRect);
        v.Field("direction", direction);
        v.Field("minValue", minValue);
        v.Field("maxValue", maxValue);
        v.Field("wholeNumbers", wholeNumbers);
        v.Field("value", value_);
        v.Field("interactable", interactable);
        v.Field("onValueChanged", onValueChanged);
    }

    float value() const { return value_; }
    // Clamps (and rounds with wholeNumbers); fires onValueChanged when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { value_ = Clamped(value); }
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

    void Start() override;
    std::string CheckBindings() const override { return CheckAll(onValueChanged, "onValueChanged"); }
    void LateUpdate() override { UpdateVisuals(); }
    void UpdateVisuals();

    // A slider that is not interactable still takes the press, so nothing under it reacts.
    bool AcceptsPress() const override { return true; }
    bool AcceptsDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override { FollowPointer(e); }
    void OnDrag(const PointerEvent& e) override { FollowPointer(e); }

  private:
    float Clamped(float v) const;
    int axis() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    void FollowPointer(const PointerEvent& e);

    float value_ = 0;
};

}  // namespace fl::ui
