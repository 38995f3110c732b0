// Keyboard and gamepad focus: one control at a time — a button or slider the player could tap now
// (active, interactable, navigable, on the screen and the topmost raycast target at its centre, so controls
// under an open dialog are out of reach) — holds the focus. A move goes to the nearest reachable
// control in that direction (a focused slider takes left and right as steps of its value); a press
// clicks the focused button. What keys stand for is the game's business, not this one's.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace fl::ui {

class UiLayout;

enum class FocusDirection { Left, Right, Up, Down };

class UiFocus {
  public:
    // Moves the focus; with no reachable control focused, focuses the first one (top left first).
    // True when a control holds the focus afterwards.
    bool Move(const UiLayout& layout, FocusDirection direction);
    // Clicks the focused button when it is still reachable; true when it did.
    bool Press(const UiLayout& layout);
    // Drops the focus (its highlight goes).
    void Clear();
    PointerHandler* focused() const { return focused_.Get(); }
    // Whether `handler` could be tapped now (the rule above).
    static bool Reachable(const UiLayout& layout, const PointerHandler& handler);

  private:
    void SetFocus(PointerHandler* handler);
    Ref<PointerHandler> focused_;
};

}  // namespace fl::ui
