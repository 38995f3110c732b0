// The game's entry into the engine: registers every game component class by name.
#pragma once

namespace game {

void RegisterGameComponents();

}  // namespace game
