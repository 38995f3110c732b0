// The flow's answers to the layers below it: what follows when the runner's part of a run is done.
#pragma once

namespace game {

// Sets the runner's hooks (runner/RunnerHooks.h) to the run operations, the main scene controller and
// its chaser. RegisterGameComponents calls it; calling it again changes nothing.
void JoinFlow();

}  // namespace game
