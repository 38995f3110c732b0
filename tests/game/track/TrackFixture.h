// A small world for track tests: registry at its class defaults, the run in play, tutorial over.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/GameModule.h"
#include "game/core/ModulesController.h"
#include "game/items/ItemInformationHolder.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/TerrainInformationHandler.h"

namespace trackfixture {

using game::ModulesController;

// ModulesController keeps its state in statics shared by all tests of the process, so it is reset
// both before and after each one.
struct TrackTest : ::testing::Test {
    fl::World world;
    void SetUp() override {
        game::RegisterGameComponents();
        ModulesController::ResetToClassDefaults();
        // These two values must follow the reset, which would overwrite them.
        ModulesController::gameGuide = "NO";
        ModulesController::statusGame = game::StatusGame::play;
    }
    // Runs before the world member is destroyed, so its objects go while the registry is already
    // at its defaults.
    void TearDown() override { ModulesController::ResetToClassDefaults(); }

    // z is local to the parent, so the obstacle moves with its piece. A percentShow of 100 is the
    // default.
    fl::GameObject* Obstacle(fl::GameObject* parent, float z, float length, int percentShow = 100) {
        fl::GameObject* g = world.CreateGameObject("obstacle", parent);
        g->transform().SetLocalPosition({0, 0, z});
        auto* b = g->AddComponent<game::BarrierControllerScript>();
        b->lengthBarrier = length;
        b->percentShow = percentShow;
        return g;
    }
    fl::GameObject* Coin(fl::GameObject* parent, float z) {
        fl::GameObject* g = world.CreateGameObject("coin", parent);
        g->transform().SetLocalPosition({0, 1, z});
        g->AddComponent<game::ItemInformationHolder>();
        world.CreateGameObject("mesh", g);
        return g;
    }
    // Each tick is one fixed step of 0.02 seconds, so n also counts the pool's build steps.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Tick(0.02);
    }
};

}  // namespace trackfixture
