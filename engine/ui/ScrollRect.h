// ScrollRect: drags its content inside the viewport (its own rectangle unless another is named),
// horizontally and/or vertically. Released content keeps moving and slows down (the deceleration
// rate is the fraction of speed left after one second); content dragged past its edges stretches
// with resistance and springs back (elasticity is the spring's time in seconds), or stops at the
// edge (clamped). The content should be a child of the viewport. Runs on unscaled time, so lists
// scroll while the game is paused.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace fl::ui {

enum class ScrollMovement : uint8_t { Unrestricted, Elastic, Clamped };

class ScrollRect : public PointerHandler {
  public:
    using BaseComponent = PointerHandler;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's rectangle
    bool horizontal = true, vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;

    template <class V>
    void Visit(V& v) {
        v.Field("content", content);
        v.Field("viewport", viewport);
        v.Field("horizontal", horizontal);
        v.Field("vertical", vertical);
        v.Field("movementType", movementType);
        v.Field("elasticity", elasticity);
        v.Field("inertia", inertia);
        v.Field("decelerationRate", decelerationRate);
    }

    Vec2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity_ = {0, 0}; }
    // 0: bottom (left), 1: top (right); set moves the content there at once.
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float t) { SetNormalizedPosition(1, t); }
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float t) { SetNormalizedPosition(0, t); }

    // Moves the content by `dt` seconds of inertia and spring-back (the frame calls it).
    void Step(float dt);
    void LateUpdate() override;
    void OnDisable() override;

    bool AcceptsDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent&) override { dragging_ = false; }

  private:
    const RectTransform* View() const;
    bool Ready() const;
    // Content and view rectangles in the view's space, the content grown to at least the view.
    void Bounds(UiRect& contentBounds, UiRect& viewBounds) const;
    // How far the content must move to sit within the view if it first moved by `delta`.
    Vec2 Offset(Vec2 delta) const;
    bool moves(int axis) const { return axis == 0 ? horizontal : vertical; }
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float t);
    void SetContentPosition(Vec2 position);

    Vec2 velocity_{0, 0};
    Vec2 pointerStart_{0, 0};
    Vec2 contentStart_{0, 0};
    Vec2 previousPosition_{0, 0};
    bool dragging_ = false;
};

}  // namespace fl::ui
