// The shared start of the game's unit-test worlds: a real world with the engine's modules the game
// uses (physics, animation, and sound on the null device when asked), the game's components, a
// fresh data folder and the registry at its class defaults with the guide done; and builders for
// what the tests put in it: a flat street, blocks on a layer, the first character and the officer
// from their prefabs. Whole-game tests use ShippedGame.h instead.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimModule.h"
#include "engine/app/AppConfig.h"
#include "engine/audio/AudioModule.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "game/GameModule.h"
#include "game/chaser/EnemyControllerScript.h"
#include "game/core/ModulesController.h"
#include "game/runner/HeroControllerScript.h"
#include "tests/prefs/TempDir.h"

namespace game::test {

// The engine's and the game's components by name, once per test program.
inline void RegisterTestWorldComponents() {
    static const bool registered = [] {
        fl::RegisterPhysicsComponents();
        fl::RegisterRenderComponents();
        fl::RegisterAnimComponents();
        fl::RegisterAudioComponents();
        RegisterGameComponents();
        return true;
    }();
    (void)registered;
}

struct GameWorld : ::testing::Test {
    static constexpr double kFrame = 1.0 / 60;

    fl::test::TempDir dir;
    fl::World world;

    // Sets the world up; `withSound` adds the sound system on the null device (voices, sirens).
    void SetUpWorld(bool withSound = false) {
        fl::DataFolder::SetDataDir(dir.path);
        ModulesController::ResetToClassDefaults();
        ModulesController::gameGuide = "NO";
        fl::ContentLoader::Install(world);
        RegisterTestWorldComponents();
        fl::AppConfig headless;
        headless.headless = true;
        fl::InstallPhysics(world, headless);
        fl::InstallAnimation(world, headless);
        if (withSound) fl::InstallAudio(world, headless);
    }
    void TearDown() override {
        ModulesController::ResetToClassDefaults();
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        fl::Assets::ClearAll();  // cached templates go while the object table still stands
    }

    static std::shared_ptr<const fl::GameObject> Template(const char* path) {
        std::string error;
        auto tmpl = fl::Assets::Load<fl::GameObject>(path, &error);
        EXPECT_TRUE(tmpl) << error;
        return tmpl;
    }

    // A box collider scaled to `size` (barrier rules read heights from the scale) on `layer`.
    fl::GameObject* AddBlock(const char* name, fl::Vec3 centre, fl::Vec3 size, const char* layer) {
        fl::GameObject* g = world.CreateGameObject(name);
        g->SetLayer(fl::Layers::NameToLayer(layer));
        g->transform().SetPosition(centre);
        g->transform().SetLocalScale(size);
        g->AddComponent<fl::BoxCollider>();
        return g;
    }
    // Flat ground on the terrain layer, wide and long enough for every lane and a long run.
    fl::GameObject* AddStreet() { return AddBlock("Ground", {0, -0.5f, 0}, {40, 1, 400}, "KVR-Terrain"); }

    // The first character from its prefab, standing at `at`: the registry's main runner.
    HeroControllerScript* AddRunner(fl::Vec3 at = {0, 0.3f, 0}) {
        auto tmpl = Template("characters/hero_001.json");
        if (!tmpl) return nullptr;
        fl::GameObject* runner = world.Instantiate(*tmpl, at, fl::Quat(1, 0, 0, 0));
        ModulesController::mainCharacter = runner;
        return runner->GetComponent<HeroControllerScript>();
    }
    // The officer from his prefab, at `at`.
    EnemyControllerScript* AddChaser(fl::Vec3 at) {
        auto tmpl = Template("characters/chaser_001.json");
        if (!tmpl) return nullptr;
        return world.Instantiate(*tmpl, at, fl::Quat(1, 0, 0, 0))->GetComponent<EnemyControllerScript>();
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world.Tick(kFrame);
    }
};

}  // namespace game::test
