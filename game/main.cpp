// ferrolane: the game's executable.
#include "engine/app/App.h"
#include "game/GameModule.h"
#include "game/autopilot/RunSystems.h"
#include "game/core/RegistrySnapshot.h"
#include "game/online/ScoreServerLink.h"

int main(int argc, char** argv) {
    game::RunOptions options;
    options.embedServer = true;  // with no server address named, the game runs its own
    fl::GameHooks hooks;
    hooks.title = "Ferrolane";
    hooks.firstScene = "Loading";
    hooks.flags = game::RunOptionFlags(options);
    hooks.registerComponents = [] { game::RegisterGameComponents(); };
    hooks.onWorldReady = [&options](fl::World& world, const fl::AppConfig&) {
        game::InstallRunSystems(world, options);
    };
    hooks.extendStats = [](nlohmann::json& stats) {
        stats["registry"] = game::RegistrySnapshot();
        stats["missions"] = game::MissionsSnapshot();
    };
    hooks.onExit = [] { game::ScoreServerLink::Stop(); };  // its last posts are committed first
    return fl::RunApp(argc, argv, hooks);
}
