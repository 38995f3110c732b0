// A small street on a real physics world with the first character built from its prefab: flat
// ground on the terrain layer, optional platforms, roofs and obstacles, and helpers that step
// frames and watch the runner.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/AnimModule.h"
#include "engine/app/AppConfig.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Registration.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "game/GameModule.h"
#include "game/camera/CameraControllerScript.h"
#include "game/core/ModulesController.h"
#include "game/items/ItemInformationHolder.h"
#include "game/runner/HeroControllerScript.h"
#include "game/track/BarrierInformationHolder.h"
#include "tests/prefs/TempDir.h"

namespace game::test {

using MC = ModulesController;

inline void RegisterEverything() {
    static const bool done = [] {
        fl::RegisterPhysicsComponents();
        fl::RegisterRenderComponents();
        fl::RegisterAnimComponents();
        RegisterGameComponents();
        return true;
    }();
    (void)done;
}

// Moves its object toward the runner the way the track does.
struct Oncoming : fl::Component {
    float speed = 15;
    void FixedUpdate() override { transform().Translate({0, 0, -speed * fl::Time::deltaTime()}); }
};

struct RunnerFixture : ::testing::Test {
    fl::test::TempDir dir;
    fl::World world;
    fl::GameObject* runner = nullptr;
    HeroControllerScript* hero = nullptr;
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        fl::DataFolder::SetDataDir(dir.path);
        MC::ResetToClassDefaults();
        MC::gameGuide = "NO";
        fl::Time::SetTimeScale(1);
        fl::ContentLoader::Install(world);
        RegisterEverything();
        fl::InstallPhysics(world, fl::AppConfig{});
        fl::InstallAnimation(world, fl::AppConfig{});
        AddBlock("Ground", {0, -0.5f, 0}, {40, 1, 400}, "KVR-Terrain");
        std::string error;
        auto tmpl = fl::Assets::Load<fl::GameObject>("characters/hero_001.json", &error);
        ASSERT_TRUE(tmpl) << error;
        runner = world.Instantiate(*tmpl, {0, 0.3f, 0}, fl::Quat(1, 0, 0, 0));
        hero = runner->GetComponent<HeroControllerScript>();
        ASSERT_TRUE(hero);
        MC::mainCharacter = runner;
        Run(0.5);  // settle on the ground
        MC::statusGame = StatusGame::play;
        hero->ReStart();
        Run(0.5);
    }
    void TearDown() override {
        MC::mainCharacter.Reset();
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        fl::Assets::ClearAll();  // cached prefabs go while the object table still stands
    }

    fl::GameObject* AddBlock(const char* name, fl::Vec3 centre, fl::Vec3 size, const char* layer) {
        fl::GameObject* g = world.CreateGameObject(name);
        g->SetLayer(fl::Layers::NameToLayer(layer));
        g->transform().SetPosition(centre);
        g->transform().SetLocalScale(size);  // barrier rules read heights from the scale
        g->AddComponent<fl::BoxCollider>();
        return g;
    }
    fl::GameObject* AddBarrier(const char* name, fl::Vec3 centre, fl::Vec3 size, TypeBarrier kind,
                               TypeFalling falling = TypeFalling::front) {
        fl::GameObject* g = AddBlock(name, centre, size, "KVR-Barrier");
        auto* holder = g->AddComponent<BarrierInformationHolder>();
        holder->typeBarrier = kind;
        holder->typeFalling = falling;
        return g;
    }

    // A pick-up with its trigger sphere and a visual child (shown: a revealed coin).
    fl::GameObject* AddPickUp(TypeItems kind, fl::Vec3 at) {
        fl::GameObject* g = world.CreateGameObject("Item");
        g->transform().SetPosition(at);
        g->AddComponent<ItemInformationHolder>()->typeItem = kind;
        auto* trigger = g->AddComponent<fl::SphereCollider>();
        trigger->SetRadius(0.9f);
        trigger->SetTrigger(true);
        world.CreateGameObject("Mesh")->transform().SetParent(&g->transform());
        return g;
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world.Tick(kFrame);
    }
    // Steps frames until `done` holds or `limit` seconds pass; returns the seconds it took (or -1).
    double RunUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return t;
            world.Tick(kFrame);
        }
        return done() ? limit : -1;
    }
    fl::Vec3 Position() const { return runner->transform().position(); }
    fl::Rigidbody* Body() const { return runner->GetComponent<fl::Rigidbody>(); }
};

}  // namespace game::test
