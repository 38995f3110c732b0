// Keyboard and gamepad in the menu, pages and dialogs: the swipe keys (arrows, WASD, the D-pad) move
// the focus between the buttons a finger could tap, Return (A) presses the focused one; Escape (B)
// stays the back key each screen handles. While a run is live and not paused the keys stay swipes
// and no button holds the focus. On the main camera.
#pragma once

#include "engine/core/Component.h"

namespace game {

class UiKeyNavigation : public fl::Component {
  public:
    template <class V>
    void Visit(V&) {}

    void Update() override;
    // Whether the keys steer the runner now (a run is live and time runs) rather than the focus.
    static bool KeysSteerTheRunner();
};

}  // namespace game
