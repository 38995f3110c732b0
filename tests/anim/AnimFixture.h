// A world with the animation system, and clips written inline as JSON.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipFile.h"
#include "engine/app/AppConfig.h"
#include "engine/content/Registration.h"
#include "engine/core/World.h"

namespace fl::test {

// Counts the calls an animation makes to it.
struct Listener : Component {
    int hits = 0;
    std::vector<float> hitTimes;
    int lastArg = 0;
    void Hit() { ++hits; }
    void HitWith(int v) {
        ++hits;
        lastArg = v;
    }
    // Switches off the object that owns the player, from inside a call the player is making, so
    // the player must cope with its own object going inactive in the middle of a tick.
    void Hide() { gameObject().SetActive(false); }
    template <class V>
    void Visit(V& v) {
        // The strings are what a clip's "function" field is matched against, so they must stay
        // equal to the names in the JSON.
        v.Method("Hit", &Listener::Hit);
        v.Method("HitWith", &Listener::HitWith);
        v.Method("Hide", &Listener::Hide);
        // The calls of the shipped dialog clips.
        v.Method("PlayAudioShow", &Listener::Hit);
        v.Method("DeactiveBox", &Listener::Hide);
    }
};

// Malformed JSON throws in parse; a clip that is refused fails the test with the reason, yet null
// is still returned and the test runs on.
inline AssetRef<AnimationClip> Clip(const char* text) {
    std::string error;
    auto clip = ClipFile::ParseClip(nlohmann::json::parse(text), "test.json", error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
inline AssetRef<AnimatorController> Controller(const char* text) {
    std::string error;
    auto c = ClipFile::ParseController(nlohmann::json::parse(text), "test.controller.json", error);
    EXPECT_TRUE(c) << error;
    return c;
}

struct AnimFixture : ::testing::Test {
    World world;
    void SetUp() override {
        RegisterAnimComponents();
        RegisterComponent<Listener>("Listener");
        InstallAnimation(world, AppConfig{});
    }
    void Run(int frames, double dt) {
        for (int i = 0; i < frames; ++i) world.Tick(dt);
    }
};

}  // namespace fl::test
