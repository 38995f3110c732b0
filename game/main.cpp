// ferrolane: the game's executable.
#include <cstdio>
#include <cstdlib>

#include "engine/app/App.h"
#include "game/core/ModulesController.h"
#include "game/GameModule.h"
#include "game/autopilot/RunSystems.h"
#include "game/core/RegistrySnapshot.h"

int main(int argc, char** argv) {
    // The privacy policy's page is a setting of the build or the machine; without one the settings
    // dialog offers no button for it.
    if (const char* page = std::getenv("FERROLANE_PRIVACY_POLICY"); page && *page)
        if (!game::ModulesController::SetPrivacyPolicyAddress(page))
            std::fprintf(stderr, "FERROLANE_PRIVACY_POLICY: not an http:// or https:// address; ignored\n");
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
