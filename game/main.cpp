// ferrolane: the game's executable.
#include "engine/app/App.h"
#include "game/GameModule.h"
#include "game/autopilot/RunSystems.h"
#include "game/core/RegistrySnapshot.h"

int main(int argc, char** argv) {
    game::RunOptions options;
    fl::GameHooks hooks;
    hooks.title = "Ferrolane";
    hooks.firstScene = "Loading";
    hooks.flags = game::RunOptionFlags(options);
    hooks.registerComponents = [] { game::RegisterGameComponents(); };
    hooks.onWorldReady = [&options](fl::World& world, const fl::AppConfig&) {
        game::InstallRunSystems(world, options);
    };
    hooks.extendStats = [](nlohmann::json& stats) { stats["registry"] = game::RegistrySnapshot(); };
    return fl::RunApp(argc, argv, hooks);
}
