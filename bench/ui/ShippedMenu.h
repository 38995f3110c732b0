// The shipped game, headless, for the UI benchmarks: a fresh data folder, the engine's and the
// game's systems with no score server, the loading scene run until the main scene's menu is up.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/app/AppConfig.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GameModule.h"
#include "game/autopilot/RunSystems.h"
#include "game/core/ModulesController.h"
#include "game/flow/PageMainGameController.h"

namespace bench {

// Owns one headless run of the game, from an empty data folder to the menu and back to a clean
// state. Launch must succeed before the world is used; after that Frame and Run drive it at a
// fixed 1/60 s step, however long a step really takes. The data folder, screen size, preferences
// and ModulesController state are shared by the whole process, so two instances must not be alive
// at once.
struct ShippedMenu {
    explicit ShippedMenu(const char* folder) : data(std::filesystem::temp_directory_path() / folder) {}

    std::filesystem::path data;
    std::unique_ptr<fl::World> world;
    fl::AppConfig config;
    game::RunOptions options;

    bool Launch() {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        fl::DataFolder::SetDataDir(data);
        game::ModulesController::ResetToClassDefaults();
        fl::Screen::SetSize(480, 800);
        world = std::make_unique<fl::World>();
        fl::ContentLoader::Install(*world);
        // A function-local static, so the component classes are registered once per process even
        // though each benchmark launches a game of its own.
        static const bool registered = [] {
            fl::RegisterEngineComponents();
            game::RegisterGameComponents();
            return true;
        }();
        (void)registered;
        std::string error;
        if (!fl::InstallEngineSystems(*world, config, nullptr, error)) return false;
        game::InstallRunSystems(*world, options);
        if (!world->LoadSceneNow("Loading").empty()) return false;
        // Gives up after 3600 frames, 60 s of game time, so a menu that never appears makes Launch
        // return false instead of hanging.
        for (int i = 0; i < 3600 && !Ready(); ++i) Frame();
        return Ready();
    }
    bool Ready() const {
        using MC = game::ModulesController;
        auto* page = world->FindObjectOfType<game::PageMainGameController>();
        return world->activeSceneName() == "MainGame" && page && MC::mainCharacter &&
               MC::statusGame == game::StatusGame::menu;
    }
    void Frame() {
        world->Tick(1.0 / 60);
        fl::Input::BeginFrame();
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) Frame();
    }
    // The world goes first, while preferences and the data folder are still there for anything its
    // teardown touches. Preferences are closed before the folder that was set for them is deleted.
    ~ShippedMenu() {
        game::ModulesController::ResetToClassDefaults();
        world.reset();
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        std::filesystem::remove_all(data);
    }
};

inline double Millis(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace bench
