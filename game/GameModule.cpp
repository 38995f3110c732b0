// Registers the game's component classes so scene and prefab files can name them.
#include "game/GameModule.h"

#include "engine/content/Registration.h"
#include "game/core/LoadDataGame.h"
#include "game/core/LoadingController.h"
#include "game/core/Persistent.h"

namespace game {

void RegisterGameComponents() {
    fl::RegisterComponent<LoadDataGame>("LoadDataGame");
    fl::RegisterComponent<LoadingController>("LoadingController");
    fl::RegisterComponent<Persistent>("Persistent");
}

}  // namespace game
