// Emitters written in a scene file, loaded the way the game loads its scenes: one riding under a
// camera that is away from the origin, turned and moving, and one standing on its own in the world.
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>

#include <filesystem>
#include <fstream>

#include "RenderTestKit.h"
#include "engine/anim/AnimModule.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/EngineSettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"

using namespace fl;

namespace {

// A camera up and behind the start, tilted down, with an emitter 12 m ahead of it that blows
// slow dots back towards it; and a burst standing in the street in front of the camera.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Main Camera", "position": [0, 7.5, -11], "rotation": [16, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 62, "clearFlags": 1, "backgroundColor": [0, 0, 0, 1]}],
     "children": [
       {"name": "Streaks", "position": [0, 0, 12],
        "components": [{"type": "ParticleSystem", "playOnAwake": true, "loop": true, "duration": 1,
          "startLifetime": [0.8, 0.8], "startSpeed": [2, 2], "startSize": [0.6, 0.6],
          "startColor": [1, 0, 0, 1], "endColor": [1, 0, 0, 1], "emissionRate": 30, "maxParticles": 40,
          "direction": [0, 0, -1], "spreadAngle": 20, "shapeRadius": 2, "worldSpace": false,
          "additive": true}]}
     ]},
    {"name": "Effects", "children": [
       {"name": "Crash", "position": [0, 2, 4],
        "components": [{"type": "ParticleSystem", "playOnAwake": false, "duration": 0.5,
          "startLifetime": [30, 30], "startSpeed": [0, 0], "emissionRate": 0,
          "bursts": [{"time": 0, "count": 5}], "maxParticles": 5, "worldSpace": true}]}
     ]}
  ]})";

// Writes the scene text to a temporary content folder, loads it into a world that the test
// supplies, and keeps pointers to the camera and both emitters. Those objects belong to that
// world, so the pointers are good for no longer than it lives.
struct ParticleSceneTest : ::testing::Test {
    // The test passes the world in because one test needs frame counts alone and the other a real
    // picture.
    void Load(fltest::RenderWorld& scene) {
        // The process id in the name keeps parallel test processes from deleting each other's
        // scene file.
        dir =
            std::filesystem::temp_directory_path() / ("fl_particle_scene_test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "flight.json") << kScene;
        saved = Assets::ContentDir();
        Assets::SetContentDir(dir);
        // Component types and the animation system go in before the scene is loaded: the file
        // names its components by type, and the emitters have to find a system to join.
        RegisterAnimComponents();
        InstallAnimation(scene.world, EngineSettings{});
        ContentLoader::Install(scene.world);
        // The scene name stands for scenes/flight.json in the content folder, and an empty string
        // means it loaded without an error.
        ASSERT_EQ(scene.world.LoadSceneNow("flight"), "");
        camera = scene.world.Find("Main Camera");
        ASSERT_TRUE(camera);
        streaks = camera->FindChild("Streaks")->GetComponent<ParticleSystem>();
        crash = scene.world.Find("Effects/Crash")->GetComponent<ParticleSystem>();
        ASSERT_TRUE(streaks && crash);
    }
    void TearDown() override {
        // A test that ends before Load leaves both paths empty, and then there is nothing to
        // restore or delete. The object pointers are not used here, since the test's local world
        // is already gone.
        if (!saved.empty()) Assets::SetContentDir(saved);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir, saved;
    GameObject* camera = nullptr;
    ParticleSystem* streaks = nullptr;
    ParticleSystem* crash = nullptr;
};

}  // namespace

TEST_F(ParticleSceneTest, LocalEmitterUnderAMovingCameraStaysInViewAndWorldBurstStaysBehind) {
    fltest::RenderWorld scene(false);
    Load(scene);
    const AnimationSystem* animation = scene.world.GetSystem<AnimationSystem>();
    EXPECT_EQ(animation->particleSystems().size(), 2u) << "both loaded emitters joined the system";
    // This emitter does not play on awake, so it is started by hand. Its five dots live 30 seconds
    // and have no speed, so they outlast the test without moving.
    crash->Play();
    for (int i = 0; i < 20; ++i) scene.Frame();
    // Held by reference, so the reads in the loop below see the figures of the newest frame.
    const auto& stats = scene.renderer->lastFrameStats();
    const auto streakCount = static_cast<int>(streaks->particles().size());
    // At 30 dots a second, 8 dots need a little over a quarter of a second of emission.
    ASSERT_GE(streakCount, 8);
    ASSERT_EQ(crash->particles().size(), 5u);
    // The scene has nothing else to draw, so each object counted is one dot.
    EXPECT_EQ(stats.objectsDrawn, streakCount + 5) << "every dot is in front of the camera";

    // A flight: the camera climbs, runs on, swerves and looks further down; its dots go with it.
    for (int i = 1; i <= 30; ++i) {
        // Frame 1 puts the camera at z = -7 with the burst 11 units further on; by frame 30 it is
        // at (60, 13.5, 109), turned 90 degrees, with the burst at z = 4 far behind.
        camera->transform().SetPosition({2.0f * i, 7.5f + 0.2f * i, -11.0f + 4.0f * i});
        camera->transform().SetEulerAngles({16.0f + i, 3.0f * i, 0});
        scene.Frame();
        // Taking away the streaks' live dots leaves the burst's share. The five dots come into or
        // leave the view together, so any number other than 5 or 0 means that a streak dot was
        // culled.
        const int burstDrawn = stats.objectsDrawn - static_cast<int>(streaks->particles().size());
        ASSERT_TRUE(burstDrawn == 5 || burstDrawn == 0)
            << "frame " << i << ": every dot of the camera's is drawn";
        if (i == 1) {
            EXPECT_EQ(burstDrawn, 5) << "the burst still ahead";
        }
        if (i == 30) {
            EXPECT_EQ(burstDrawn, 0) << "the burst stays where it was made, far behind";
        }
    }
    // A world-space particle keeps the place where it was made, whatever the camera has done
    // since.
    EXPECT_EQ(crash->particles()[0].position, Vec3(0, 2, 4));
}

TEST_F(ParticleSceneTest, CameraDotsShowInThePicture) {
    // Comes before the world is built, because a world that really draws needs a working GL.
    FL_REQUIRE_GL();
    fltest::RenderWorld scene(true);
    Load(scene);
    // The camera is moved before the first frame, so dots placed by the position in the scene file
    // would be missing from the picture.
    camera->transform().SetPosition({30, 9, 140});
    camera->transform().SetEulerAngles({25, 40, 0});
    // The burst is not played in this test, so the streaks are the one source of colour on the
    // black background.
    for (int i = 0; i < 20; ++i) scene.Frame();
    ASSERT_GE(streaks->particles().size(), 8u);
    const auto red = fltest::FindColor(scene.Screen(), {255, 0, 0, 255}, 60);
    EXPECT_GT(red.count, 50) << "the additive dots light the black picture red";
    // The emitter is straight ahead of the camera, with a local x of 0, so its dots gather around
    // the middle column; the wide tolerance allows for their random spread.
    EXPECT_NEAR(red.centre.x, 80, 40) << "around the middle, where the emitter is";
}
