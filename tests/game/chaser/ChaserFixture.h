// The first character standing on a flat street of a real physics world, with the chaser built
// from his template behind it, a headless voice pool for the sirens, and a clock that ticks one
// fixed step per frame so replay delays can be counted in steps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "tests/support/GameWorld.h"

namespace game::test {

using MC = ModulesController;

struct ChaserFixture : GameWorld {
    fl::GameObject* runner = nullptr;
    HeroControllerScript* hero = nullptr;
    fl::GameObject* chaser = nullptr;
    EnemyControllerScript* enemy = nullptr;
    fl::AudioSource* voice = nullptr;

    void SetUp() override {
        SetUpWorld(true);
        AddStreet();
        voice = world.CreateGameObject("Voice")->AddComponent<fl::AudioSource>();
        MC::audioSource = {voice};
        MC::audioPoNear = Tone("siren_near");
        MC::audioPoFar = Tone("siren_far");

        hero = AddRunner();
        ASSERT_TRUE(hero);
        runner = &hero->gameObject();
        enemy = AddChaser({-1.6f, 0, -5.5f});
        ASSERT_TRUE(enemy);
        chaser = &enemy->gameObject();
        Steps(25);  // the runner settles on the ground; both idle in the menu
        StartPlay();
    }
    // Play begins the way the run flow starts it: runner restarted, then the chaser.
    void StartPlay() {
        MC::statusGame = StatusGame::play;
        hero->ReStart();
        hero->CancelInvoke();  // the tests move the chaser's distance themselves
        enemy->ReStart(false);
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
