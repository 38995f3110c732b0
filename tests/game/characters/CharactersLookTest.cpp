// The characters and boards drawn for real, for people to look at: each character from behind in a
// run and on the hero page, and each board on the page. Writes run_<code>.png, page_<code>.png and
// board_<code>.png to $FL_LOOK_DIR (the test's temporary folder without it); the README's montage
// line makes one sheet of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Image.h"
#include "engine/render/RenderModule.h"
#include "game/GameModule.h"
#include "game/core/ModulesController.h"
#include "game/core/SkisController.h"
#include "game/flow/PageConstructHero.h"
#include "game/flow/PageMainGameController.h"
#include "game/runner/HeroControllerScript.h"

using namespace game;
using MC = ModulesController;

// Drives the real game through a window and saves a picture at each stop, leaving the judgement of
// the looks to people. It loads the Loading scene and runs frames until MainGame is active, then
// plays a short run with each character, and last opens the hero page to click through characters
// and boards. The stages share one world and the static state in ModulesController, so each sets
// the character and game status it needs before resetting. Frames are run after each change so
// that the picture shows its result.
TEST(CharactersLookTest, EveryCharacterInARunAndOnThePageAndEveryBoard) {
    // The last argument 0 keeps a video driver that is already set in the environment; offscreen
    // is only the choice for a machine without a display.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* folder = std::getenv("FL_LOOK_DIR");
    const std::filesystem::path out = folder ? folder : ::testing::TempDir();
    std::filesystem::create_directories(out);
    fl::AppConfig config;
    config.width = 480;
    config.height = 800;
    std::string error;
    fl::WindowSettings settings;
    settings.width = config.width;
    settings.height = config.height;
    auto window = fl::SdlPlatform::Create(settings, error);
    // Without a GL context there is nothing to draw with, so the test is skipped and not failed.
    if (!window) GTEST_SKIP() << "no GL context can be made here: " << error;
    // Declared after the window, so it is destroyed before it, while the window still exists.
    fl::World world;
    fl::ContentLoader::Install(world);
    fl::RegisterEngineComponents();
    RegisterGameComponents();
    ASSERT_TRUE(fl::InstallEngineSystems(world, config, window.get(), error)) << error;
    MC::ResetToClassDefaults();
    ASSERT_EQ(world.LoadSceneNow("Loading"), "");
    auto tick = [&](int frames) {
        for (int i = 0; i < frames; ++i) world.Tick(1.0 / 60);
    };
    // Runs frame by frame for at most 600 frames, ten seconds of game time, and stops as soon as
    // the scene changes; the check below catches a load that never ends.
    for (int i = 0; i < 600 && world.activeSceneName() != "MainGame"; ++i) tick(1);
    ASSERT_EQ(world.activeSceneName(), "MainGame");
    tick(30);
    MC::gameGuide = "NO";
    MC::totalSkis = 3;  // a board on every back
    auto* main = PageMainGameController::Main();
    ASSERT_TRUE(main);
    auto shot = [&](const std::string& name) {
        ASSERT_TRUE(fl::SaveScreenshot((out / name).string(), &error)) << error;
    };
    for (const auto& tmpl : MC::listHeroUse) {
        const std::string code = tmpl->GetComponent<HeroControllerScript>()->idHero;
        // The code is set before ResetGame so that the reset finds the new choice.
        MC::codeHeroUse = code;
        MC::statusGame = StatusGame::over;
        main->ResetGame();
        tick(20);
        main->ClickPlayGame(true);
        // Play does not have to begin in the frame of the click, so this waits for the status, and
        // 25 further frames bring the runner into the run.
        for (int i = 0; i < 600 && MC::statusGame != StatusGame::play; ++i) tick(1);
        tick(25);
        shot("run_" + code + ".png");
    }
    // The loop left the last character chosen, so a fixed one is set before the hero page opens.
    MC::codeHeroUse = "001";
    MC::statusGame = StatusGame::over;
    main->ResetGame();
    tick(20);
    main->ButtonHeroClick();
    tick(30);
    auto* page = MC::containHeroConstruct->FindChild("MainCamera")->GetComponent<PageConstructHero>();
    for (const auto& tmpl : MC::listHeroUse) {
        const std::string code = tmpl->GetComponent<HeroControllerScript>()->idHero;
        page->ButtonHeroClick(code);
        tick(20);
        shot("page_" + code + ".png");
    }
    // Moves the page from characters to boards, which the clicks in the loop below need.
    page->ButtonBuySkisClick(false);
    tick(30);
    for (const auto& tmpl : MC::listSkisUse) {
        const std::string code = tmpl->GetComponent<SkisController>()->idSkis;
        page->ButtonSkisClick(code);
        tick(20);
        shot("board_" + code + ".png");
    }
    std::printf("look: %s\n", out.c_str());
    // This state is static and outlives the world, so it is put back for tests that run later in
    // the same process.
    MC::ResetToClassDefaults();
}
