// A real world holding the game's own sky pool (built from its content file) and a track whose one
// shown piece the tests slide by hand, with the run in play and the guide over.
#pragma once

#include <gtest/gtest.h>

#include "engine/anim/AnimModule.h"
#include "engine/app/AppConfig.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "game/GameModule.h"
#include "game/core/ModulesController.h"
#include "game/items/HighItemsControllerManager.h"
#include "game/items/ItemInformationHolder.h"
#include "game/track/TerrainController.h"
#include "tests/support/GameWorld.h"

namespace game::test {

using MC = ModulesController;

inline void RegisterSkyComponents() { RegisterTestWorldComponents(); }

// The world's systems a sky pool needs: contacts, particles and the one-shot voices.
inline void InstallSkySystems(fl::World& world) {
    fl::AppConfig headless;
    headless.headless = true;
    fl::InstallPhysics(world, headless);
    fl::InstallAnimation(world, headless);
    fl::InstallAudio(world, headless);
}

// Builds the game's pool object from content and hands it to the registry as the game does.
inline HighItemsControllerManager* AddSkyPool(fl::World& world) {
    std::string error;
    auto tmpl = fl::Assets::Load<fl::GameObject>("items/sky_pool.json", &error);
    EXPECT_TRUE(tmpl) << error;
    if (!tmpl) return nullptr;
    fl::GameObject* pool = world.Instantiate(*tmpl);
    MC::poolOthers = pool;
    return pool->GetComponent<HighItemsControllerManager>();
}

// Voices for the one-shot sound player.
inline std::vector<fl::AudioSource*> AddVoices(fl::World& world, int count) {
    std::vector<fl::AudioSource*> voices;
    MC::audioSource.clear();
    for (int i = 0; i < count; ++i) {
        voices.push_back(world.CreateGameObject("Voice")->AddComponent<fl::AudioSource>());
        MC::audioSource.emplace_back(voices.back());
    }
    return voices;
}

struct SkyTest : ::testing::Test {
    fl::World world;
    HighItemsControllerManager* sky = nullptr;
    TerrainController* track = nullptr;
    fl::GameObject* piece = nullptr;

    void SetUp() override {
        MC::ResetToClassDefaults();
        MC::gameGuide = "NO";
        MC::statusGame = StatusGame::play;
        fl::ContentLoader::Install(world);
        RegisterSkyComponents();
        InstallSkySystems(world);
        sky = AddSkyPool(world);
        ASSERT_TRUE(sky);
        // The track stands still (no speed): the tests slide its piece themselves.
        track = world.CreateGameObject("MainCamera")->AddComponent<TerrainController>();
        track->numEditSpeed = 0;
        piece = world.CreateGameObject("Piece");
        track->listShowTerrain.emplace_back(piece);
        Step();
    }
    void TearDown() override {
        MC::ResetToClassDefaults();
        fl::Assets::ClearAll();
    }

    // One fixed step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Tick(fl::Time::fixedDeltaTime());
    }
    // Brings the track `dz` closer and steps once.
    void Slide(float dz) {
        piece->transform().Translate({0, 0, -dz});
        Step();
    }
    fl::GameObject* Coin(int i) const { return sky->listCoins[i].Get(); }
    fl::GameObject* LastCoin() const { return Coin(sky->oldIndexCoins); }
    int ActiveCount(const std::vector<fl::Ref<fl::GameObject>>& list) const {
        int n = 0;
        for (const auto& o : list) n += o->activeInHierarchy() ? 1 : 0;
        return n;
    }
    std::vector<fl::GameObject*> ActiveItems() const {
        std::vector<fl::GameObject*> out;
        for (const auto& o : sky->listItems)
            if (o->activeInHierarchy()) out.push_back(o.Get());
        return out;
    }
    static bool Revealed(const fl::GameObject& o) { return o.children().front()->activeSelf(); }
};

}  // namespace game::test
