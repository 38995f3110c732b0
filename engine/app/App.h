// The program around the world: command line, engine modules, the frame loop (headless with a
// fixed frame time, or windowed and capped), run statistics. The game supplies its hooks.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/AppConfig.h"
#include "engine/app/CommandLine.h"

namespace fl {

class World;

struct GameHooks {
    std::string title = "Game";
    std::string firstScene;
    // The game's own command-line flags (listed by --help after the engine's options).
    std::vector<CommandLineFlag> flags;
    std::function<void()> registerComponents;
    // After the engine modules are installed, before the first scene loads.
    std::function<void(World&, const AppConfig&)> onWorldReady;
    // Adds the game's own figures to the --stats JSON.
    std::function<void(nlohmann::json&)> extendStats;
    std::function<void()> onExit;
};

int RunApp(int argc, const char* const* argv, const GameHooks& hooks);

class Platform;
// The engine's components by name and its asset loaders (before any content loads).
void RegisterEngineComponents();
// The engine's systems in frame order: input script, HTTP requests, physics, animation, rendering (into the
// platform's GL context, or counting only when it has none or `platform` is null), UI, sound. False
// and `error` when the input script cannot be read.
bool InstallEngineSystems(World& world, const AppConfig& config, const Platform* platform,
                          std::string& error);

}  // namespace fl
