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
    fl::World* running = nullptr;  // the app's world, which lives until the statistics are written
    hooks.onWorldReady = [&options, &running](fl::World& world, const fl::AppConfig&) {
        running = &world;
        game::InstallRunSystems(world, options);
    };
    hooks.extendStats = [&running](nlohmann::json& stats) {
        stats["registry"] = game::RegistrySnapshot();
        if (running) game::AddRunSystemsStats(*running, stats);
    };
    return fl::RunApp(argc, argv, hooks);
}
