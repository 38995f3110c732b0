// The first character standing on a flat street of a real physics world, with the chaser built
// from his template behind it, a headless voice pool for the sirens, and a clock that ticks one
// fixed step per frame so replay delays can be counted in steps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimModule.h"
#include "engine/app/AppConfig.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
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

using MC = ModulesController;

struct ChaserFixture : ::testing::Test {
    fl::test::TempDir dir;
    fl::World world;
    fl::GameObject* runner = nullptr;
    HeroControllerScript* hero = nullptr;
    fl::GameObject* chaser = nullptr;
    EnemyControllerScript* enemy = nullptr;
    fl::AudioSource* voice = nullptr;

    void SetUp() override {
        fl::DataFolder::SetDataDir(dir.path);
        MC::ResetToClassDefaults();
        MC::gameGuide = "NO";
        fl::Time::SetTimeScale(1);
        fl::ContentLoader::Install(world);
        static const bool registered = [] {
            fl::RegisterPhysicsComponents();
            fl::RegisterRenderComponents();
            fl::RegisterAnimComponents();
            RegisterGameComponents();
            return true;
        }();
        (void)registered;
        fl::InstallPhysics(world, fl::AppConfig{});
        fl::InstallAnimation(world, fl::AppConfig{});
        fl::AppConfig headless;
        headless.headless = true;
        fl::InstallAudio(world, headless);
        fl::GameObject* ground = world.CreateGameObject("Ground");
        ground->SetLayer(fl::Layers::NameToLayer("KVR-Terrain"));
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->transform().SetLocalScale({40, 1, 400});
        ground->AddComponent<fl::BoxCollider>();
        voice = world.CreateGameObject("Voice")->AddComponent<fl::AudioSource>();
        MC::audioSource = {voice};
        MC::audioPoNear = Tone("siren_near");
        MC::audioPoFar = Tone("siren_far");

        runner = world.Instantiate(*Template("characters/hero_001.json"), {0, 0.3f, 0}, fl::Quat(1, 0, 0, 0));
        hero = runner->GetComponent<HeroControllerScript>();
        ASSERT_TRUE(hero);
        MC::mainCharacter = runner;
        chaser = world.Instantiate(*Template("characters/chaser_001.json"), {-1.6f, 0, -5.5f},
                                   fl::Quat(1, 0, 0, 0));
        enemy = chaser->GetComponent<EnemyControllerScript>();
        ASSERT_TRUE(enemy);
        Steps(25);  // the runner settles on the ground; both idle in the menu
        StartPlay();
    }
    void TearDown() override {
        MC::mainCharacter.Reset();
        MC::audioSource.clear();
        MC::audioPoNear = MC::audioPoFar = nullptr;
        fl::Time::SetTimeScale(1);
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        fl::Assets::ClearAll();  // cached templates go while the object table still stands
    }

    // Play begins the way the run flow starts it: runner restarted, then the chaser.
    void StartPlay() {
        MC::statusGame = StatusGame::play;
        hero->ReStart();
        hero->CancelInvoke();  // the tests move the chaser's distance themselves
        chaser->SendMessage("ReStart", false);
    }

    static std::shared_ptr<const fl::GameObject> Template(const char* path) {
        std::string error;
        auto tmpl = fl::Assets::Load<fl::GameObject>(path, &error);
        EXPECT_TRUE(tmpl) << error;
        return tmpl;
    }
    static std::shared_ptr<fl::AudioClip> Tone(const char* name) {
        auto clip = std::make_shared<fl::AudioClip>();
        clip->name = name;
        clip->sampleRate = 1000;
        clip->samples.assign(500, 0);
        return clip;
    }

    // One frame of exactly one fixed step.
    void Step() {
        const int64_t before = fl::Time::State().fixedStepCount;
        world.Tick(fl::Time::fixedDeltaTime());
        ASSERT_EQ(fl::Time::State().fixedStepCount, before + (fl::Time::timeScale() > 0 ? 1 : 0));
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    fl::Vec3 Chaser() const { return chaser->transform().position(); }
    bool MeshShown() const {
        for (const auto& child : chaser->children())
            if (!child->activeSelf()) return false;
        return !chaser->children().empty();
    }
    bool MeshHidden() const {
        for (const auto& child : chaser->children())
            if (child->activeSelf()) return false;
        return true;
    }
    std::string ClipNow() const {
        const fl::AnimationState* state = enemy->aniEnemy ? enemy->aniEnemy->current() : nullptr;
        return state ? state->name : "";
    }
};

}  // namespace game::test
