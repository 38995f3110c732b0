// The track's answers to the items below it: obstacle rolls and the piece furthest ahead.
#pragma once

namespace game {

// Sets the items' hooks (items/ItemHooks.h). RegisterGameComponents calls it; calling it again
// changes nothing.
void JoinTrack();

}  // namespace game
