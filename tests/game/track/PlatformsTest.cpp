// Bonus-road platforms (dip, recovery, drop; only the runner triggers them) and signal lights.
#include "TrackFixture.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "game/track/BonusRoadDownController.h"
#include "game/track/ChangeLightFenceHandler.h"

using namespace game;
using trackfixture::TrackTest;

// Calls the collision handler directly and then steps the world by 0.02 s, following the platform
// through dip, rise, pause and drop. The phases run one after another, so each check relies on the
// tick counts before it.
TEST_F(TrackTest, PlatformDipsRisesThenDropsForTheRunnerOnly) {
    fl::Layers::Define(10, "KVR-Hero");
    fl::GameObject* platform = world.CreateGameObject("platform");
    auto* trap = platform->AddComponent<BonusRoadDownController>();
    trap->parentTran = platform;
    // Two equal values fix the pause before the drop at 0.1 s.
    trap->timeFall = {0.1f, 0.1f};
    fl::GameObject* other = world.CreateGameObject("coin");
    fl::GameObject* hero = world.CreateGameObject("hero");
    hero->SetLayer(10);
    fl::Collision hit;
    hit.gameObject = other;
    trap->OnCollisionEnter(hit);
    EXPECT_FALSE(trap->statusRun) << "only the runner's layer sets it off";
    hit.gameObject = hero;
    trap->OnCollisionEnter(hit);
    ASSERT_TRUE(trap->statusRun);
    const auto y = [&] { return platform->transform().position().y; };
    // 16 x 0.2 = 3.2 below the start.
    for (int i = 0; i < 10; ++i) world.Tick(0.02);  // 0.2 s down at 16/s
    EXPECT_NEAR(y(), -3.2f, 1e-3);
    // 8 x 0.4 = 3.2, which brings it back to its starting height.
    for (int i = 0; i < 20; ++i) world.Tick(0.02);  // 0.4 s up at 8/s
    EXPECT_NEAR(y(), 0.0f, 1e-3);
    EXPECT_FALSE(trap->startRunTrap);
    // Six ticks make 0.12 s, just past the pause.
    for (int i = 0; i < 6; ++i) world.Tick(0.02);  // the 0.1 s pause, then the drop begins
    EXPECT_TRUE(trap->startRunTrap) << "a dropping platform is not ground";
    // 2.4 s, longer than the drop lasts, so the flag has been cleared again. The fall is about 70
    // x 2 = 140, well below the -100 checked.
    for (int i = 0; i < 120; ++i) world.Tick(0.02);
    EXPECT_FALSE(trap->startRunTrap);
    EXPECT_LT(y(), -100.0f) << "70/s for 2 s, and it stays down";
    // Hiding and showing it clears the run flag, which is how a reused piece gets a working
    // platform.
    platform->SetActive(false);
    platform->SetActive(true);
    EXPECT_FALSE(trap->statusRun) << "shown again, it can be set off again";
}

// Each light lasts 1 s, which is 50 ticks of 0.02 s, and the colour is sampled after each full
// second. The first sample is already green because the cycle starts on red.
TEST_F(TrackTest, SignalLightCyclesRedGreenYellow) {
    fl::GameObject* g = world.CreateGameObject("signal");
    auto* mesh = g->AddComponent<fl::MeshRenderer>();
    auto* light = g->AddComponent<ChangeLightFenceHandler>();
    auto material = [](fl::Color c) {
        auto m = std::make_shared<fl::Material>();
        m->color = c;
        return m;
    };
    light->lightRed = material({1, 0, 0});
    light->lightGreen = material({0, 1, 0});
    light->lightYellow = material({1, 1, 0});
    light->timeChange = {1, 1};
    world.Tick(0.02);  // Start
    std::vector<fl::Color> seen;
    for (int i = 0; i < 3; ++i) {
        for (int f = 0; f < 50; ++f) world.Tick(0.02);
        // Stores the colour as a value, since the renderer's material changes with the next light.
        seen.push_back(mesh->material.color);
    }
    EXPECT_EQ(seen, (std::vector<fl::Color>{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}}));
    // At this point the light is red again. With yellow missing, two seconds lead to green and
    // back to red; with yellow present they would have ended on yellow.
    light->lightYellow.reset();
    for (int f = 0; f < 50; ++f) world.Tick(0.02);
    for (int f = 0; f < 50; ++f) world.Tick(0.02);
    EXPECT_EQ(mesh->material.color, fl::Color(1, 0, 0)) << "without yellow: green, then red";
}
