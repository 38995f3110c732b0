// Press, drag, release and click routing.
#include "engine/ui/UiPointerRouter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiLayout.h"

namespace fl::ui {

namespace {

// Turns the frame's touches into calls on UI handlers, keeping one Pointer for each press from
// Begin until the Process call after its end. Process matches touches to pointers by finger id and
// sends them to Begin, Move or End, which call handlers through Deliver. Deliver marks the layout
// stale, and RaycastFresh lays out again before the next hit test, so a handler may move or hide
// elements between two events. This slot holds the event being delivered, and is null outside a
// delivery.
const PointerEvent*& CurrentSlot() {
    static const PointerEvent* current = nullptr;
    return current;
}

// The nearest handler at or above `object` that wants this kind of event.
PointerHandler* FindHandler(GameObject* object, bool drag) {
    // The nearest object wins, and within one object the first fitting component. A disabled
    // handler, or one that refuses this kind, doesn't stop the climb, so a parent may still take
    // the event. A null object gives null.
    for (GameObject* o = object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && h->isActiveAndEnabled() && (drag ? h->AcceptsDrag() : h->AcceptsPress())) return h;
        }
    }
    return nullptr;
}

// An object counts as within itself, so a release on a button or on a label below it both match
// the button. A null object is within nothing.
bool IsWithin(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* o = object; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Ten pixels on the reference screen; more on a bigger screen.
float DragThreshold() {
    // A height of 1600 gives 10 * 2 = 20 pixels; a height of 400 stays at 10, because the factor
    // can't fall below 1.
    return 10.0f * std::max(1.0f, float(Screen::Height()) / 800.0f);
}

}  // namespace

const PointerEvent* PointerEvent::Current() {
    return CurrentSlot();
}

// The delta is measured from lastPosition, so an event must be built before lastPosition moves on.
PointerEvent UiPointerRouter::EventFor(const Pointer& p, Vec2 position) const {
    return {p.fingerId, position, p.pressPosition, position - p.lastPosition, dt_};
}

void UiPointerRouter::Deliver(PointerHandler* handler, const PointerEvent& e,
                              void (PointerHandler::*call)(const PointerEvent&)) {
    if (!handler || !handler->isActiveAndEnabled()) return;
    // Saved and put back, because a handler may cause another delivery inside its own; the outer
    // event is then current again.
    const PointerEvent* outer = CurrentSlot();
    CurrentSlot() = &e;
    (handler->*call)(e);
    CurrentSlot() = outer;
    layoutStale_ = true;
}

int UiPointerRouter::RaycastFresh(UiLayout& layout, Vec2 position) {
    if (layoutStale_ && relayout_ && *relayout_) (*relayout_)();
    layoutStale_ = false;
    return layout.Raycast(position);
}

void UiPointerRouter::Process(UiLayout& layout, const std::function<void()>& relayout, float unscaledDt) {
    relayout_ = &relayout;
    dt_ = unscaledDt;
    layoutStale_ = false;
    // Ended pointers last until here, so IsConsumed can still answer for a release during the rest
    // of its frame.
    std::erase_if(pointers_, [](const Pointer& p) { return p.ended; });
    for (Pointer& p : pointers_) p.seen = false;
    // Copy: handlers may feed input (tests, tools) while we walk it.
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [&](const Pointer& p) { return !p.ended && p.fingerId == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            // The old press stays in the list as ended while Begin adds a new one for the same
            // finger. Begin may reallocate the list, so the iterator must not be used after it.
            if (it != pointers_.end()) End(*it, t, layout, true);  // a lost release: cancel the old press
            Begin(t, layout);
            continue;
        }
        if (it == pointers_.end()) continue;  // pressed before the UI was there
        it->seen = true;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            End(*it, t, layout, t.phase == TouchPhase::Canceled);
        else
            Move(*it, t);
    }
    // Pointers whose touch vanished without a release are cancelled.
    for (Pointer& p : pointers_)
        if (!p.seen && !p.ended) {
            Touch gone;
            gone.fingerId = p.fingerId;
            // With the last known position the cancel event has a zero delta.
            gone.position = p.lastPosition;
            End(p, gone, layout, true);
        }
    relayout_ = nullptr;
}

void UiPointerRouter::Begin(const Touch& t, UiLayout& layout) {
    const int hit = RaycastFresh(layout, t.position);
    GameObject* object = hit >= 0 ? layout.nodes()[size_t(hit)].object : nullptr;
    Pointer p;
    p.fingerId = t.fingerId;
    p.pressPosition = p.lastPosition = t.position;
    p.seen = true;
    PointerHandler* press = FindHandler(object, false);
    PointerHandler* drag = FindHandler(object, true);
    p.press = press;
    p.dragCandidate = drag;
    // Decided once, at the press. A panel without a press handler still consumes it, while a touch
    // area or an empty spot doesn't.
    p.consumed = object && !(press && press->IsTouchArea());
    // Pressing anywhere else ends text entry.
    if (InputField* field = InputField::Focused(); field && field != press) field->OnDeselect();
    const PointerEvent e = EventFor(p, t.position);
    Deliver(press, e, &PointerHandler::OnPointerDown);
    if (press && press == drag) {  // sliders follow the pointer from the press on
        p.dragging = true;
        p.drag = drag;
        Deliver(drag, e, &PointerHandler::OnBeginDrag);
    }
    Deliver(p.press.Get(), e, &PointerHandler::OnPointerStay);
    // Added after the first events, so IsTracked and IsConsumed don't see this press while its
    // down handler runs.
    pointers_.push_back(p);
}

void UiPointerRouter::Move(Pointer& p, const Touch& t) {
    const PointerEvent e = EventFor(p, t.position);
    // Measured from the press and strictly greater: on a screen 800 high, a move of (6, 8) has
    // length 10 and doesn't start a drag yet.
    if (!p.dragging && p.dragCandidate && glm::length(t.position - p.pressPosition) > DragThreshold()) {
        p.dragging = true;
        p.drag = p.dragCandidate;
        if (p.press && p.press != p.drag) {
            Deliver(p.press.Get(), e, &PointerHandler::OnPointerCancel);
            // From here on the pressed handler gets no more stay, up or click events, even if the
            // finger returns to it.
            p.cancelled = true;
        }
        Deliver(p.drag.Get(), e, &PointerHandler::OnBeginDrag);
    }
    if (p.dragging && t.position != p.lastPosition) Deliver(p.drag.Get(), e, &PointerHandler::OnDrag);
    if (!p.cancelled) Deliver(p.press.Get(), e, &PointerHandler::OnPointerStay);
    p.lastPosition = t.position;
}

void UiPointerRouter::End(Pointer& p, const Touch& t, UiLayout& layout, bool cancelled) {
    // A release that also moved goes through Move first, so a fast flick can still pass the
    // threshold and begin its drag. Move updates lastPosition, which leaves the event below with a
    // zero delta.
    if (t.position != p.lastPosition && !cancelled) Move(p, t);
    const PointerEvent e = EventFor(p, t.position);
    if (p.dragging) Deliver(p.drag.Get(), e, &PointerHandler::OnEndDrag);
    PointerHandler* press = p.press.Get();
    if (press && !p.cancelled) {
        if (cancelled) {
            Deliver(press, e, &PointerHandler::OnPointerCancel);
        } else {
            Deliver(press, e, &PointerHandler::OnPointerUp);
            const bool draggedAway = p.dragging && p.drag != p.press;
            // Tested after the up event, against a fresh layout if that handler ran, so the click
            // depends on what lies under the finger now.
            const int hit = RaycastFresh(layout, t.position);
            const GameObject* over = hit >= 0 ? layout.nodes()[size_t(hit)].object : nullptr;
            if (!draggedAway && p.press && IsWithin(over, &p.press->gameObject()))
                Deliver(p.press.Get(), e, &PointerHandler::OnPointerClick);
        }
    }
    p.ended = true;  // removed at the start of the next frame
}

bool UiPointerRouter::IsConsumed(int fingerId) const {
    bool consumed = false;
    for (const Pointer& p : pointers_)
        if (p.fingerId == fingerId) consumed = p.consumed;  // a new press after an ended one wins
    return consumed;
}

bool UiPointerRouter::IsTracked(int fingerId) const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [&](const Pointer& p) { return !p.ended && p.fingerId == fingerId; });
}

}  // namespace fl::ui
