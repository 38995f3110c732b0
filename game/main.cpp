// ferrolane: the game's executable.
#include "engine/app/App.h"
#include "game/GameModule.h"
#include "game/autopilot/RunSystems.h"
#include "game/core/RegistrySnapshot.h"

int main(int argc, char** argv) {
    fl::GameHooks hooks;
    hooks.title = "Ferrolane";
    hooks.firstScene = "Loading";
    hooks.registerComponents = [] { game::RegisterGameComponents(); };
    hooks.onWorldReady = game::InstallRunSystems;
    hooks.extendStats = [](nlohmann::json& stats) { stats["registry"] = game::RegistrySnapshot(); };
    return fl::RunApp(argc, argv, hooks);
}
