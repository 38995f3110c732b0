// Focus moves between reachable controls by screen position.
#include "engine/ui/UiFocus.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayout.h"

namespace fl::ui {

namespace {

// Only buttons and sliders can hold the focus: any other handler gives false here, so neither Move
// nor Press will take it. The navigable flag is read for buttons alone.
bool Interactable(const PointerHandler& handler) {
    if (const auto* b = dynamic_cast<const Button*>(&handler)) return b->interactable && b->navigable;
    if (const auto* s = dynamic_cast<const Slider*>(&handler)) return s->interactable;
    return false;
}

bool IsOrUnder(const GameObject* object, const GameObject& ancestor) {
    for (; object; object = object->parent())
        if (object == &ancestor) return true;
    return false;
}

Vec2 Centre(const PointerHandler& handler) {
    const auto* rect = handler.gameObject().GetComponent<RectTransform>();
    return rect ? rect->ScreenRect().center() : Vec2{0, 0};
}

// Accepts null, so SetFocus can pass the old and the new control without checking either. The
// slider's handle borrows the focus colour of a default-built Button, and switching off sets the
// tint to white instead of bringing back an earlier one.
void Highlight(PointerHandler* handler, bool on) {
    if (!handler) return;
    if (auto* b = dynamic_cast<Button*>(handler)) b->focused = on;
    if (auto* s = dynamic_cast<Slider*>(handler)) {
        // A slider shows the focus on its handle.
        if (RectTransform* handle = s->handleRect.Get())
            if (auto* g = handle->gameObject().GetComponent<Graphic>())
                g->SetTint(on ? Button{}.focusedColor : Color{1, 1, 1, 1});
    }
}

}  // namespace

// The raycast runs against the nodes of the last layout, so the answer is as fresh as that pass.
bool UiFocus::Reachable(const UiLayout& layout, const PointerHandler& handler) {
    if (!handler.isActiveAndEnabled() || !Interactable(handler)) return false;
    const auto* rect = handler.gameObject().GetComponent<RectTransform>();
    if (!rect || !rect->laidOut()) return false;
    const UiRect r = rect->ScreenRect();
    if (r.size.x <= 0 || r.size.y <= 0) return false;
    const int hit = layout.Raycast(r.center());
    // The topmost hit may be a label or icon inside the control, which is why a descendant counts
    // as the control itself.
    return hit >= 0 && IsOrUnder(layout.nodes()[size_t(hit)].object, handler.gameObject());
}

// The old highlight goes off before the new one comes on. In the reverse order, focusing the same
// control again would leave it unlit.
void UiFocus::SetFocus(PointerHandler* handler) {
    Highlight(focused_.Get(), false);
    focused_ = handler ? Ref<PointerHandler>(handler) : Ref<PointerHandler>();
    Highlight(handler, true);
}

void UiFocus::Clear() {
    SetFocus(nullptr);
}

bool UiFocus::Move(const UiLayout& layout, FocusDirection direction) {
    PointerHandler* current = focused_.Get();
    // A focused control that can no longer be reached counts as no focus, so the search below
    // starts again from the top left.
    if (current && !Reachable(layout, *current)) current = nullptr;
    if (auto* slider = current ? dynamic_cast<Slider*>(current) : nullptr;
        slider && (direction == FocusDirection::Left || direction == FocusDirection::Right)) {
        // A slider from 0 to 10 moves by 0.5, or by 1 with whole numbers. The function returns
        // right after, so left and right don't carry the focus off a slider; only up and down do.
        const float delta = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) * 0.05f;
        slider->SetValue(slider->value() + (direction == FocusDirection::Right ? delta : -delta));
        return true;
    }
    const Vec2 dir = direction == FocusDirection::Left    ? Vec2{-1, 0}
                     : direction == FocusDirection::Right ? Vec2{1, 0}
                     : direction == FocusDirection::Up    ? Vec2{0, 1}
                                                          : Vec2{0, -1};
    const Vec2 from = current ? Centre(*current) : Vec2{0, 0};
    PointerHandler* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const UiNode& node : layout.nodes()) {
        auto* handler = node.object ? node.object->GetComponent<PointerHandler>() : nullptr;
        if (!handler || handler == current || !Reachable(layout, *handler)) continue;
        const Vec2 c = Centre(*handler);
        float score;
        if (current) {
            const Vec2 d = c - from;
            const float along = d.x * dir.x + d.y * dir.y;
            // Controls behind, level with or at most one pixel ahead of the current one are no
            // candidates for this direction.
            if (along <= 1) continue;
            // The cross product with a unit direction gives the sideways distance. Moving right, a
            // control 100 across and 10 up scores 100 + 20 = 120 and beats one 60 across and 40
            // up, at 60 + 80 = 140.
            const float across = std::abs(d.x * dir.y - d.y * dir.x);
            score = along + 2 * across;  // nearer in the direction, and less off to the side
        } else {
            // The lowest score wins: a centre at (300, 700) gives -2500 and beats (50, 600) at
            // -2350.
            score = -c.y * 4 + c.x;  // the top row first, then from the left
        }
        if (score < bestScore) {
            bestScore = score;
            best = handler;
        }
    }
    // With nothing further in that direction a reachable control keeps the focus; an unreachable
    // one loses it when no replacement is found.
    if (best)
        SetFocus(best);
    else if (!current)
        SetFocus(nullptr);
    return focused_.Get() != nullptr;
}

// Reachability is tested again because a dialog may have covered the button since it took the
// focus. A focused slider gives false.
bool UiFocus::Press(const UiLayout& layout) {
    PointerHandler* current = focused_.Get();
    if (!current || !Reachable(layout, *current)) return false;
    auto* button = dynamic_cast<Button*>(current);
    if (!button) return false;
    button->Click();
    return true;
}

}  // namespace fl::ui
