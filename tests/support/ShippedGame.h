// The shipped game in-process, as the binary runs it headless: the engine's modules, the game's
// components and run systems, the loading scene from content/scenes and the main scene it hands
// over to, on a fresh data folder. Flow, seam and content tests drive this instead of scenes of
// their own, so what they check is what a player meets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/app/AppConfig.h"
#include "engine/app/Input.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/GameModule.h"
#include "game/core/ModulesController.h"
#include "game/flow/PageMainGameController.h"
#include "game/flow/RunSystems.h"
#include "game/runner/HeroControllerScript.h"
#include "tests/prefs/TempDir.h"
#include "tests/support/ReturningPlayer.h"

namespace game::test {

class ShippedGame {
public:
    static constexpr double kFrame = 1.0 / 60;

    fl::test::TempDir dir;
    fl::AppConfig config;
    std::unique_ptr<fl::World> world;

    ShippedGame() {
        config.headless = true;
        fl::Random::Seed(7);
    }
    ~ShippedGame() { Stop(); }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    // Starts the game on the data folder as a player who has done the first-run guide (or as a new
    // player) and runs it until the main scene's menu is up. False, with a test failure, when the
    // menu never came.
    bool Launch(bool returningPlayer = true) {
        if (returningPlayer) SeedReturningPlayer(dir.path);
        fl::DataFolder::SetDataDir(dir.path);
        ModulesController::ResetToClassDefaults();
        ModulesController::listHeroUse.clear();
        fl::Time::SetTimeScale(1);
        fl::Input::Reset();
        fl::Screen::SetSize(config.virtualWidth, config.virtualHeight);
        world = std::make_unique<fl::World>();
        fl::ContentLoader::Install(*world);
        static const bool registered = [] {
            fl::RegisterEngineComponents();
            RegisterGameComponents();
            return true;
        }();
        (void)registered;
        std::string error;
        EXPECT_TRUE(fl::InstallEngineSystems(*world, config, nullptr, error)) << error;
        InstallRunSystems(*world, config);
        error = world->LoadSceneNow("Loading");
        EXPECT_EQ(error, "") << "the loading scene does not load";
        if (!error.empty()) return false;
        for (int i = 0; i < 3600 && !MenuReady(); ++i) Frame();
        EXPECT_TRUE(MenuReady()) << "the main scene's menu never came up (scene '" << world->activeSceneName()
                                 << "')";
        return MenuReady();
    }

    void Stop() {
        if (!world) return;
        ModulesController::mainCharacter.Reset();
        ModulesController::listHeroUse.clear();
        fl::Input::Reset();
        fl::Time::SetTimeScale(1);
        world.reset();
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        fl::Assets::ClearAll();
    }

    bool MenuReady() const {
        return world && world->activeSceneName() == "MainGame" && Page() &&
               ModulesController::statusGame == StatusGame::menu;
    }

    void Frame() {
        world->Tick(kFrame);
        fl::Input::BeginFrame();
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Frame();
    }
    // Runs frames until `done` holds or `seconds` of game frames have passed; whether it held.
    template <class Pred>
    bool RunUntil(Pred done, double seconds) {
        for (double t = 0; t < seconds - 1e-9 && !done(); t += kFrame) Frame();
        return done();
    }

    PageMainGameController* Page() const {
        return world ? world->FindObjectOfType<PageMainGameController>() : nullptr;
    }
    HeroControllerScript* Hero() const {
        fl::GameObject* r = ModulesController::mainCharacter.Get();
        return r ? r->GetComponent<HeroControllerScript>() : nullptr;
    }
    fl::GameObject* Find(const char* path) const { return world->Find(path); }

    // Tap to play and wait for the intro walk to end.
    bool StartRun() {
        Page()->ClickPlayGame(true);
        return RunUntil([] { return ModulesController::statusGame == StatusGame::play; }, 10);
    }
};

// A test on the shipped game: `game` is launched by each test as it needs (returning or new player).
struct ShippedGameTest : ::testing::Test {
    ShippedGame game;
};

}  // namespace game::test
