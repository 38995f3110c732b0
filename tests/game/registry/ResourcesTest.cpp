// The shipped loading scene's resource hand-over: when its resources list starts, every sound clip
// of the registry is the shipped file that plays at that moment of the game.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/App.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsLayers.h"
#include "game/GameModule.h"
#include "game/loading/ListResourcesGame.h"
#include "game/core/ModulesController.h"

namespace game {
namespace {

using MC = ModulesController;
using Clip = fl::AssetRef<fl::AudioClip>;

// Loads the real loading scene, finds the component that carries its resource list, runs its Start
// and compares the clips then held in the static registry with the files loaded by path. The
// search here is depth-first: an object is tested before its children, the first hit is returned,
// and nullptr means the whole branch has none, so the caller has to check. Setup must precede the
// scene load, and the registry is read after Start.
ListResourcesGame* FindResources(fl::GameObject& object) {
    if (auto* found = object.GetComponent<ListResourcesGame>()) return found;
    for (auto& child : object.children())
        if (auto* found = FindResources(*child)) return found;
    return nullptr;
}

TEST(ResourcesTest, TheLoadingSceneHandsEveryClipToTheRegistry) {
    // Declared before roots, so on an early ASSERT exit the scene objects are destroyed first and
    // the world after them.
    fl::World world;
    fl::RegisterEngineComponents();
    RegisterGameComponents();
    fl::ContentLoader::Install(world);
    // The loading scene names the character catalogue, whose templates are on the game's layers.
    fl::PhysicsLayers::Defaults layerDefaults;
    // The layers have to be in place before the scene is loaded; a failure ends the test here
    // instead of surfacing later as a puzzling scene error.
    ASSERT_EQ(fl::PhysicsLayers::Load(fl::Assets::ContentDir() / "physics" / "layers.json", layerDefaults), "");
    std::vector<std::unique_ptr<fl::GameObject>> roots;
    ASSERT_EQ(fl::ContentLoader::LoadSceneFile(fl::Assets::Resolve("scenes/Loading.json"), roots), "");
    ListResourcesGame* resources = nullptr;
    // The guard keeps the first hit: once a root has yielded the component, later roots are not
    // searched.
    for (auto& root : roots)
        if (!resources) resources = FindResources(*root);
    ASSERT_NE(resources, nullptr);
    // Called by hand because this test does not tick the world; the comparisons below depend on
    // what this call stores.
    resources->Start();

    struct Case {
        const char* field;
        // A reference, so the comparison reads the registry field itself and not a copy made when
        // the table was built.
        const Clip& clip;
        const char* file;
    };
    const Case cases[] = {
        {"audioBackgrond", MC::audioBackgrond, "sounds/music.ogg"},
        {"audioRoadBonus", MC::audioRoadBonus, "sounds/music_bonus.ogg"},
        {"audioButton", MC::audioButton, "sounds/button.ogg"},
        {"audioTapPlay", MC::audioTapPlay, "sounds/tap_play.ogg"},
        {"audioOpenBox", MC::audioOpenBox, "sounds/box_open.ogg"},
        {"audioSwipeMove", MC::audioSwipeMove, "sounds/swipe.ogg"},
        {"audioSwipeUp", MC::audioSwipeUp, "sounds/jump.ogg"},
        {"audioSwipeDown", MC::audioSwipeDown, "sounds/roll.ogg"},
        {"audioUpSkis", MC::audioUpSkis, "sounds/hoverboard.ogg"},
        {"audioColliderDie", MC::audioColliderDie, "sounds/crash.ogg"},
        {"audioCollider", MC::audioCollider, "sounds/stumble.ogg"},
        {"audioSurprise", MC::audioSurprise, "sounds/surprise.ogg"},
        {"audioShowMessage", MC::audioShowMessage, "sounds/message.ogg"},
        {"audioRocket", MC::audioRocket, "sounds/jetpack.ogg"},
        {"audioCable", MC::audioCable, "sounds/hoverbike.ogg"},
        {"audioTrapoline", MC::audioTrapoline, "sounds/trampoline.ogg"},
        {"audioBrokenGlass", MC::audioBrokenGlass, "sounds/glass.ogg"},
        {"audioParReborn", MC::audioParReborn, "sounds/revive.ogg"},
        {"audioParColSkis", MC::audioParColSkis, "sounds/board_break.ogg"},
        {"audioBonusText", MC::audioBonusText, "sounds/bonus_text.ogg"},
        {"audioEatBonusBox", MC::audioEatBonusBox, "sounds/bonus_box.ogg"},
        {"audioPoStart", MC::audioPoStart, "sounds/whistle.ogg"},
        {"audioPoNear", MC::audioPoNear, "sounds/siren_near.ogg"},
        {"audioPoFar", MC::audioPoFar, "sounds/siren_far.ogg"},
    };
    for (const Case& c : cases) {
        std::string error;
        const Clip shipped = fl::Assets::Load<fl::AudioClip>(c.file, &error);
        // A file that cannot be loaded ends the test, as there is nothing to compare with; a wrong
        // or silent clip is reported and the loop goes on.
        ASSERT_TRUE(shipped) << c.file << ": " << error;
        EXPECT_FALSE(shipped->samples.empty()) << c.file;
        EXPECT_TRUE(c.clip == shipped) << c.field << " should be " << c.file;
    }
    EXPECT_FALSE(MC::audioSource.empty()) << "the one-shot voice pool";
    // The scene objects go before the assets are cleared; resources dangles from here on.
    roots.clear();
    fl::Assets::ClearAll();
}

}  // namespace
}  // namespace game
