// Registers the game's component classes so scene and prefab files can name them.
#include "game/GameModule.h"

#include "engine/content/Registration.h"

namespace game {

void RegisterGameComponents() {}

}  // namespace game
