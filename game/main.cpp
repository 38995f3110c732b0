// ferrolane: the game's executable.
#include <cstdio>
#include <cstdlib>

#include "engine/app/App.h"
#include "game/core/ModulesController.h"
#include "game/GameModule.h"
#include "game/autopilot/RunSystems.h"
#include "game/core/RegistrySnapshot.h"
#include "game/online/ScoreServerLink.h"

int main(int argc, char** argv) {
    // The privacy policy's page is a setting of the build or the machine; without one the settings
    // dialog offers no button for it.
    if (const char* page = std::getenv("FERROLANE_PRIVACY_POLICY"); page && *page)
        if (!game::ModulesController::SetPrivacyPolicyAddress(page))
            std::fprintf(stderr, "FERROLANE_PRIVACY_POLICY: not an http:// or https:// address; ignored\n");
    // Static: the hooks reach them after main has returned in the browser, whose frames come later.
    static game::RunOptions options;
    options.embedServer = true;  // with no server address named, the game runs its own
    fl::GameHooks hooks;
    hooks.title = "Ferrolane";
    hooks.firstScene = "Loading";
    hooks.flags = game::RunOptionFlags(options);
    hooks.registerComponents = [] { game::RegisterGameComponents(); };
    static fl::World* running = nullptr;  // the app's world, which lives until the statistics are written
    hooks.onWorldReady = [](fl::World& world, const fl::AppConfig&) {
        running = &world;
        game::InstallRunSystems(world, options);
    };
    hooks.extendStats = [](nlohmann::json& stats) {
        stats["registry"] = game::RegistrySnapshot();
        stats["missions"] = game::MissionsSnapshot();
        if (running) game::AddRunSystemsStats(*running, stats);
    };
    hooks.onExit = [] { game::ScoreServerLink::Stop(); };  // its last posts are committed first
    return fl::RunApp(argc, argv, hooks);
}
