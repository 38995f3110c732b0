// The streaming track as the game camera sees it, drawn for real: the loading scene builds the pool,
// the main scene shows the track, the run streams it. Writes track-stream.png for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Image.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSystem.h"
#include "game/GameModule.h"
#include "game/core/ModulesController.h"
#include "game/track/TerrainController.h"

using namespace game;
using MC = ModulesController;

// Runs the real engine, not a stub: a window and GL context come first, then the world gets its
// content loader, component types and systems, and only then can a scene be loaded. Ticks alone
// move everything on, from the loading scene to the main one and through the streamed run. Game
// state sits in static members of ModulesController, so it is reset before the first scene and
// again at the end. Where no context can be made, the test skips instead of failing.
TEST(TrackLookTest, StreamingTrackFromTheGameCamera) {
    // The last argument 0 keeps a driver the caller has already set. This must precede window
    // creation, as SDL picks its video driver when video starts.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    fl::AppConfig config;
    config.width = 270;
    config.height = 480;
    std::string error;
    fl::WindowSettings settings;
    settings.width = config.width;
    settings.height = config.height;
    auto window = fl::SdlPlatform::Create(settings, error);
    if (!window) GTEST_SKIP() << "no GL context can be made here: " << error;
    {
        // The inner scope ends the world before the window declared outside it, so systems holding
        // the window pointer never outlive it.
        fl::World world;
        fl::ContentLoader::Install(world);
        fl::RegisterEngineComponents();
        RegisterGameComponents();
        ASSERT_TRUE(fl::InstallEngineSystems(world, config, window.get(), error)) << error;
        MC::ResetToClassDefaults();
        ASSERT_EQ(world.LoadSceneNow("Loading"), "");
        // At most 600 ticks, ten seconds of game time; the loop stops as soon as the scene
        // changes.
        for (int i = 0; i < 600 && world.activeSceneName() != "MainGame"; ++i) world.Tick(1.0 / 60);
        ASSERT_EQ(world.activeSceneName(), "MainGame") << "the pool finishes and the main scene loads";
        auto* track = world.FindObjectOfType<TerrainController>();
        ASSERT_NE(track, nullptr);
        world.Tick(1.0 / 60);  // the main scene's components start (the menu takes over the track)
        MC::gameGuide = "NO";
        MC::statusGame = StatusGame::play;
        track->ResetTerrain();
        // Read after the reset, so the comparison covers only the 90 ticks (1.5 s) below.
        const float score0 = MC::scorePlayer;
        for (int i = 0; i < 90; ++i) world.Tick(1.0 / 60);
        EXPECT_GT(MC::scorePlayer, score0) << "distance turns into score";
        EXPECT_EQ(track->listShowTerrain.size(), 5u);
        const auto* render = world.GetSystem<fl::RenderSystem>();
        EXPECT_LE(render->lastFrameStats().drawCalls, 60) << "a street of hundreds of boxes stays in few calls";
        const auto out = std::filesystem::path(::testing::TempDir()) / "track-stream.png";
        ASSERT_TRUE(fl::SaveScreenshot(out.string(), &error)) << error;
        std::printf("screenshot: %s (%d draw calls, %lld triangles)\n", out.c_str(), render->lastFrameStats().drawCalls,
                    static_cast<long long>(render->lastFrameStats().triangles));
        MC::ResetToClassDefaults();
    }
}
