// The runner's answers to the layers below it: the ground under it (track), whether it is hidden
// (camera).
#pragma once

namespace game {

// Sets the track's and the camera's hooks (track/TrackHooks.h, camera/CameraHooks.h).
// RegisterGameComponents calls it; calling it again changes nothing.
void JoinRunner();

}  // namespace game
