// The shipped game in-process, as the binary runs it headless: the engine's modules, the game's
// components and run systems, the loading scene from content/scenes and the main scene it hands
// over to, on a fresh data folder. Flow, seam and content tests drive this instead of scenes of
// their own, so what they check is what a player meets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/AppConfig.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"
#include "game/autopilot/RunSystems.h"
#include "game/core/ModulesController.h"
#include "game/flow/PageMainGameController.h"
#include "game/input/SwipeInputController.h"
#include "game/online/ScoreServerLink.h"
#include "game/persistence/SaveLoadDataController.h"
#include "game/runner/HeroControllerScript.h"
#include "tests/prefs/TempDir.h"
#include "tests/support/ReturningPlayer.h"

namespace game::test {

class ShippedGame {
  public:
    // Every run is the same: one seed for every random draw, one frame time.
    static constexpr uint64_t kSeed = 7;
    static constexpr double kFrame = 1.0 / 60;

    fl::test::TempDir dir;
    fl::AppConfig config;
    RunOptions options;  // the game's own command-line flags
    std::unique_ptr<fl::World> world;

    ShippedGame() { config.headless = true; }
    ~ShippedGame() { Stop(); }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    // Before Launch: leaves stored entries in the data folder as an earlier session would have.
    // `write` sets registry values and calls their Save operations.
    void Store(const std::function<void()>& write) {
        std::filesystem::create_directories(dir.path);
        fl::DataFolder::SetDataDir(dir.path);
        SaveLoadDataController::UseDeviceKey();
        write();
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        ModulesController::ResetToClassDefaults();
    }

    // Starts the game on the data folder as a player who has done the first-run guide (or as a new
    // player) and runs it until the main scene's menu is up. False, with a test failure, when the
    // menu never came.
    bool Launch(bool returningPlayer = true) {
        if (returningPlayer) SeedReturningPlayer(dir.path);
        fl::DataFolder::SetDataDir(dir.path);
        ModulesController::ResetToClassDefaults();
        world = std::make_unique<fl::World>();  // a clean clock, input, screen and random sequence
        fl::Random::Seed(kSeed);
        fl::Screen::SetSize(config.virtualWidth, config.virtualHeight);
        fl::ContentLoader::Install(*world);
        static const bool registered = [] {
            fl::RegisterEngineComponents();
            RegisterGameComponents();
            return true;
        }();
        (void)registered;
        std::string error;
        EXPECT_TRUE(fl::InstallEngineSystems(*world, config, nullptr, error)) << error;
        InstallRunSystems(*world, options);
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
        ScoreServerLink::Stop();  // the game's own score server, when the test let it start one
        ModulesController::ResetToClassDefaults();
        world.reset();
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        fl::Assets::ClearAll();
    }

    // The main scene is up, its controller has reset the run (the runner idles) and the menu shows.
    bool MenuReady() const {
        const PageMainGameController* page = Page();
        const fl::GameObject* menu = page ? page->containUIMenu.Get() : nullptr;
        return world && world->activeSceneName() == "MainGame" && page && Hero() && menu &&
               menu->activeInHierarchy() && ModulesController::statusGame == StatusGame::menu;
    }

    // Called after every frame, from the loading scene's first on: to watch what each frame shows.
    std::function<void()> afterFrame;

    void Frame() {
        world->Tick(kFrame);
        fl::Application::PaceFrame(kFrame);  // as the game's loop does headless
        fl::Input::BeginFrame();
        if (afterFrame) afterFrame();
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
    // The object's own switch (a dialog is open while its root is), and whether it is shown.
    bool Open(const char* path) const {
        const fl::GameObject* o = Find(path);
        return o && o->activeSelf();
    }
    bool Shown(const char* path) const {
        const fl::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const char* path) const {
        const fl::GameObject* o = Find(path);
        const auto* t = o ? o->GetComponent<fl::ui::Text>() : nullptr;
        return t ? t->text : "<no text at " + std::string(path) + ">";
    }
    // A tap on the button at `path`; a test failure when there is none.
    void Press(const std::string& path) {
        fl::GameObject* o = Find(path.c_str());
        auto* button = o ? o->GetComponent<fl::ui::Button>() : nullptr;
        if (Present(button, "button at " + path)) button->Click();
    }
    // The device back key, seen in the next frame.
    void Back() {
        PressKey(fl::Key::Escape);
        Frame();
    }
    // A key pressed and let go before the next frame, which sees it go down.
    static void PressKey(fl::Key key) {
        fl::Input::KeyDown(key);
        fl::Input::KeyUp(key);
    }
    SwipeInputController* Swipes() const {
        PageMainGameController* page = Page();
        return page ? page->gameObject().GetComponent<SwipeInputController>() : nullptr;
    }
    // A finger pressed at `from`, moved to `to` and lifted (screen pixels, y up), on the touch area.
    void Swipe(fl::Vec2 from, fl::Vec2 to) {
        SwipeInputController* swipe = Swipes();
        if (!Present(swipe, "swipe input on the main camera")) return;
        swipe->InputButtonDown(from);
        swipe->InputButtonStay(to);
        swipe->InputButtonUp();
    }
    void SwipeLeft() { Swipe({240, 400}, {100, 400}); }
    void SwipeRight() { Swipe({240, 400}, {380, 400}); }

    // Objects of a scene file added to the running scene, for what no shipped scene has yet. Their
    // roots, in file order; a test failure when the file does not load.
    std::vector<fl::GameObject*> AddObjects(const std::filesystem::path& file) {
        std::vector<std::unique_ptr<fl::GameObject>> roots;
        const std::string error = fl::ContentLoader::LoadSceneFile(file, roots);
        EXPECT_EQ(error, "") << file;
        std::vector<fl::GameObject*> added;
        for (auto& r : roots) added.push_back(world->Adopt(std::move(r)));
        return added;
    }

    // Tap to play and wait for the intro walk to end.
    bool StartRun() {
        Page()->ClickPlayGame(true);
        return RunUntil([] { return ModulesController::statusGame == StatusGame::play; }, 10);
    }

  private:
    static bool Present(const void* p, const std::string& what) {
        if (!p) ADD_FAILURE() << "no " << what;
        return p != nullptr;
    }
};

// A test on the shipped game: `game` is launched by each test as it needs (returning or new player).
struct ShippedGameTest : ::testing::Test {
    ShippedGame game;
};

}  // namespace game::test
