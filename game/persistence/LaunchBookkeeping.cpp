// Launch counting and the first-launch reward clocks, ahead of the saved-data loader.
#include "game/persistence/LaunchBookkeeping.h"

#include <algorithm>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/SaveLoadDataController.h"
#include "game/persistence/ModulesControllerSave.h"

namespace game {

void LaunchBookkeeping::Run() {
    using MC = ModulesController;
    // The key first: a store it sets aside must go before this launch is counted in it. The loader
    // takes the key again, which then finds everything in order.
    SaveLoadDataController::UseDeviceKey();
    MC::totalUseGame = fl::PlayerPrefs::GetInt("SaveTotalUseGame", 0);
    if (MC::totalUseGame == 0) {
        // First launch on this device: the free-reward timers count from now.
        ModulesControllerSave::SaveRewardStart("GetSkis");
        ModulesControllerSave::SaveRewardStart("GetKey");
    }
    MC::totalUseGame = std::min(MC::totalUseGame, kMaxLaunchCount - 1) + 1;
    fl::PlayerPrefs::SetInt("SaveTotalUseGame", MC::totalUseGame);
    fl::PlayerPrefs::Save();
    ModulesControllerSave::LoadDataSave();
}

}  // namespace game
