// A data folder as a player who has finished the first-run guide leaves it.
#pragma once

#include <filesystem>

#include "engine/platform/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"

namespace game::test {

inline void SeedReturningPlayer(const std::filesystem::path& data) {
    std::filesystem::create_directories(data);
    fl::DataFolder::SetDataDir(data);
    SaveLoadDataController::UseDeviceKey();
    ModulesController::gameGuide = "NO";
    ModulesControllerSave::SaveGameGuide();
    fl::PlayerPrefs::Close();
    fl::DataFolder::SetDataDir({});
}

}  // namespace game::test
