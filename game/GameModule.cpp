// Registers the game's component classes so scene and prefab files can name them.
#include "game/GameModule.h"

#include "engine/content/Registration.h"
#include "game/core/LoadDataGame.h"
#include "game/core/LoadingController.h"
#include "game/core/Persistent.h"
#include "game/items/ItemInformationHolder.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/BarrierInformationHolder.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/TerrainInformationHandler.h"
#include "game/input/SwipeInputController.h"

namespace game {

void RegisterGameComponents() {
    fl::RegisterComponent<LoadDataGame>("LoadDataGame");
    fl::RegisterComponent<LoadingController>("LoadingController");
    fl::RegisterComponent<Persistent>("Persistent");
    fl::RegisterComponent<CreatePoolTerrainsController>("CreatePoolTerrainsController");
    fl::RegisterComponent<TerrainInformationHandler>("TerrainInformationHandler");
    fl::RegisterComponent<BarrierControllerScript>("BarrierControllerScript");
    fl::RegisterComponent<BarrierInformationHolder>("BarrierInformationHolder");
    fl::RegisterComponent<ItemInformationHolder>("ItemInformationHolder");
    fl::RegisterComponent<SwipeInputController>("SwipeInputController");
}

}  // namespace game
