// Watches, every frame of play, whether the follow camera shows the runner: its body's box as the
// camera projects it for the screen in use (headless too) must lie inside the screen and clear of
// the HUD's panels, and neither the officer nor the scenery may stand between camera and runner.
// Also the three lanes: their outer edges at the runner's depth must be on screen. The counts go
// to the run statistics (--stats "framing").
#pragma once

#include "engine/core/System.h"

namespace game {

class FramingWatch : public fl::System {
  public:
    void OnAnimate(float dt, float unscaledDt) override;

    long framesWatched = 0;
    long runnerOffscreenFrames = 0;  // the runner's box is off the screen or under a HUD panel
    long runnerHiddenFrames = 0;     // the officer or the scenery covers the runner from the camera
    long lanesOutOfViewFrames = 0;   // the outer lanes' far edges at the runner's depth are off the screen
};

}  // namespace game
