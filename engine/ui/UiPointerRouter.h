// Pointer routing: turns the frame's touches (fl::Input) into UI events. A press goes to the handler
// nearest the topmost raycast target; moving further than the drag threshold hands the pointer to the
// nearest drag handler (cancelling the press if that is another component); a release over the
// pressed element is a click. Each pointer remembers whether the UI used it, so gesture input can
// ignore presses that landed on buttons or panels.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace fl {
class GameObject;
struct Touch;
}  // namespace fl

namespace fl::ui {

class UiLayout;

class UiPointerRouter {
  public:
    // `relayout` brings the layout up to date after a handler may have changed the UI.
    void Process(UiLayout& layout, const std::function<void()>& relayout, float unscaledDt);
    // Drops every pointer without events (scene unload).
    void Clear() { pointers_.clear(); }

    // True while finger `fingerId` is pressed on a UI element other than a touch area.
    bool IsConsumed(int fingerId) const;
    bool IsTracked(int fingerId) const;
    bool HasPointers() const { return !pointers_.empty(); }

  private:
    struct Pointer {
        int fingerId = 0;
        Vec2 pressPosition{0, 0}, lastPosition{0, 0};
        Ref<PointerHandler> press;
        Ref<PointerHandler> dragCandidate;
        Ref<PointerHandler> drag;
        bool dragging = false;
        bool cancelled = false;
        bool consumed = false;
        bool seen = false;
        bool ended = false;  // released or cancelled this frame; kept so IsConsumed still answers
    };

    void Begin(const Touch& touch, UiLayout& layout);
    void Move(Pointer& p, const Touch& touch);
    void End(Pointer& p, const Touch& touch, UiLayout& layout, bool cancelled);
    PointerEvent EventFor(const Pointer& p, Vec2 position) const;
    void Deliver(PointerHandler* handler, const PointerEvent& e,
                 void (PointerHandler::*call)(const PointerEvent&));
    int RaycastFresh(UiLayout& layout, Vec2 position);

    std::vector<Pointer> pointers_;
    const std::function<void()>* relayout_ = nullptr;
    bool layoutStale_ = false;
    float dt_ = 0;
};

}  // namespace fl::ui
