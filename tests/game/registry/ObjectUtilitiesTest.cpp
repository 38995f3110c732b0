// The registry's object utilities on a real scene tree: child search order, item models on bones,
// renderer switches that skip named subtrees, layers, and the one-shot voice pool.
#include <gtest/gtest.h>

#include "engine/app/AppConfig.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameModule.h"
#include "game/core/ModulesController.h"
#include "game/core/ItemAddHeroManager.h"
#include "game/runner/PanelShowUseItemController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace game;
using MC = ModulesController;

namespace {

// Builds small object trees in a world of the test's own and runs the registry's static utilities
// on them, then reads the tree, the renderers or the voices to see what changed. The registry's
// fields are static and outlive a test, so the fixture resets them on both sides. TearDown runs
// before the world member is destroyed, so the reset happens while the objects still exist. Where
// an effect needs time to show, the test ticks the world in steps of 0.02 s.
struct ObjectUtilitiesTest : ::testing::Test {
    fl::World world;
    void SetUp() override { MC::ResetToClassDefaults(); }
    void TearDown() override { MC::ResetToClassDefaults(); }
    fl::GameObject* Make(const char* name, fl::GameObject* parent = nullptr) { return world.CreateGameObject(name, parent); }
};

}  // namespace

TEST_F(ObjectUtilitiesTest, ChildSearchIsDepthFirstAndSkipsTheObjectItself) {
    // The root bears the searched name too, so a search that tested its starting object would
    // return the root instead of deep.
    fl::GameObject* root = Make("Bone");
    fl::GameObject* a = Make("A", root);
    // Depth-first order goes root, A, then this one; a breadth-first search would return the
    // direct child made after it.
    fl::GameObject* deep = Make("Bone", a);  // inside the first child's subtree
    Make("Bone", root);                       // a later direct child of the same name
    EXPECT_EQ(MC::GetChildGameObject(*root, "Bone"), deep);
    EXPECT_EQ(MC::GetChildGameObject(*root, "Missing"), nullptr);
}

TEST_F(ObjectUtilitiesTest, ItemModelsGoOnTheBoneTheirEntryNames) {
    fl::GameObject* hero = Make("Hero");
    // The foot sits two levels below the hero, so the bone lookup has to go deeper than direct
    // children.
    fl::GameObject* foot = Make("FootLeft", Make("LegLeft", hero));
    foot->transform().SetPosition({1, 2, 3});
    fl::GameObject* shoe = Make("ShoeTemplate");
    shoe->transform().SetLocalScale({2, 2, 2});
    auto* manager = shoe->AddComponent<ItemAddHeroManager>();
    // The wanted entry stands second, so it must be picked by its code "001" and not by its place.
    // The first entry names a bone this hero does not have.
    manager->setupItem = {{"002", "HandLeft", {}, {}, {1, 1, 1}}, {"001", "FootLeft", {0, 0.1f, 0}, {0, 90, 0}, {0.5f, 1, 1}}};
    fl::GameObject* copy = MC::SetModelUseItem(hero->transform(), "001", shoe, "ShoeLeft", true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), foot);
    EXPECT_EQ(copy->name(), "ShoeLeft");
    // The foot stands at height 2 in the world, so 0.1 here shows that the entry's offset is taken
    // relative to the bone.
    EXPECT_NEAR(copy->transform().localPosition().y, 0.1f, 1e-5);
    // On x the template's 2 times the entry's 0.5 gives 1.
    EXPECT_NEAR(copy->transform().localScale().x, 1.0f, 1e-5) << "the template's own scale times the entry's";
    EXPECT_EQ(MC::SetModelUseItem(hero->transform(), "009", shoe, "X", false), nullptr) << "no entry for that body";
    EXPECT_EQ(MC::HideModelUseItem(hero->transform(), "ShoeLeft"), copy);
    EXPECT_FALSE(copy->activeSelf());
    // The raw pointer says nothing about whether its object still lives; the Ref taken before the
    // removal turns false once it is gone.
    fl::Ref<fl::GameObject> ref(copy);
    // The copy was made inactive just above, so the removal must also find inactive children. The
    // tick that follows gives the destruction time to take effect.
    MC::RemoveModelUseItem(hero->transform(), "ShoeLeft");
    world.Tick(0.02);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectUtilitiesTest, RendererSwitchSkipsNamedSubtreesAndLayersReachChildren) {
    fl::GameObject* root = Make("Root");
    fl::GameObject* keep = Make("Skis", root);
    fl::GameObject* keepChild = Make("Deck", keep);
    fl::GameObject* body = Make("Body", root);
    for (auto* g : {root, keep, keepChild, body}) g->AddComponent<fl::MeshRenderer>();
    // "Deck" is not in the skip list; its renderer stays on because the switch does not go below
    // "Skis".
    MC::SetAllRenderer(root->transform(), {"Skis"}, false);
    EXPECT_FALSE(root->GetComponent<fl::MeshRenderer>()->enabled());
    EXPECT_FALSE(body->GetComponent<fl::MeshRenderer>()->enabled());
    EXPECT_TRUE(keep->GetComponent<fl::MeshRenderer>()->enabled());
    EXPECT_TRUE(keepChild->GetComponent<fl::MeshRenderer>()->enabled());

    // SetLayer takes a layer's name, so the name is tied to number 10 before it is used.
    fl::Layers::Define(10, "KVR-Hero");
    MC::SetLayer(*root, "KVR-Hero", true);
    EXPECT_EQ(keepChild->layer(), 10);
    // With false only the root changes: it goes to layer 0 while the body keeps the 10 given by
    // the call before.
    MC::SetLayer(*root, "Default", false);
    EXPECT_EQ(root->layer(), 0);
    EXPECT_EQ(body->layer(), 10);
}

TEST_F(ObjectUtilitiesTest, OneShotsTakeAFreeVoiceAndCutTheFirstWhenAllAreBusy) {
    fl::AppConfig headless;
    headless.headless = true;
    fl::InstallAudio(world, headless);
    for (int i = 0; i < 10; ++i) world.Tick(0.02);  // coin sounds wait 0.1 s after the last one
    auto clip = std::make_shared<fl::AudioClip>();
    clip->sampleRate = 1000;
    // 1000 samples at 1000 per second last one second, and no tick comes between the calls, so
    // both voices are still busy at the third one.
    clip->samples.assign(1000, 0);  // one second
    std::vector<fl::AudioSource*> voices;
    for (int i = 0; i < 2; ++i) voices.push_back(Make("Voice")->AddComponent<fl::AudioSource>());
    MC::audioSource = {voices[0], voices[1]};
    MC::PlayAudioClipFree(clip, false);
    MC::PlayAudioClipFree(clip, false);
    EXPECT_TRUE(voices[0]->IsPlaying() && voices[1]->IsPlaying());
    MC::PlayAudioClipFree(clip, true);  // all busy: the first voice is cut off and reused
    EXPECT_FLOAT_EQ(voices[0]->pitch, MC::minPitchCoin);
    // The second voice is stopped after the volume goes to 0, so a free voice is there and its
    // silence can only come from the setting.
    MC::volumeAction = 0;
    voices[1]->Stop();
    MC::PlayAudioClipFree(clip, false);
    EXPECT_FALSE(voices[1]->IsPlaying()) << "sound effects off plays nothing";
}

TEST_F(ObjectUtilitiesTest, TimerPanelsTakeTheirSlotsRestartAndCountDown) {
    fl::GameObject* container = Make("MesItems");
    MC::containMesItems = container;
    MC::panelShowEatItemsLeft = Make("PanelLeft");
    MC::panelShowEatItemsRight = Make("PanelRight");
    for (auto* t : {MC::panelShowEatItemsLeft.Get(), MC::panelShowEatItemsRight.Get()}) {
        t->SetActive(false);  // templates stay out of play
        Make("RunTime", t)->AddComponent<fl::ui::Image>();
    }
    MC::statusGame = StatusGame::play;
    // The three head starts owned by default would reserve the left column and give slots 1, 3 and
    // 5 instead of 0, 1 and 2.
    MC::totalHeadStart = MC::totalScoreBooster = 0;
    auto slots = [&] {
        std::vector<int> s;
        for (auto& c : container->children()) s.push_back(c->GetComponent<PanelShowUseItemController>()->numberSlot);
        return s;
    };
    PanelShowUseItemController::SetPanelShowItem(TypeItems::magnet, nullptr);
    PanelShowUseItemController::SetPanelShowItem(TypeItems::sneaker, nullptr);
    PanelShowUseItemController::SetPanelShowItem(TypeItems::xpoint, nullptr);
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2}));
    EXPECT_NEAR(container->children()[2]->transform().localPosition().y, 60, 1e-4) << "second row of the left column";
    PanelShowUseItemController::SetPanelShowItem(TypeItems::magnet, nullptr);
    EXPECT_EQ(container->children().size(), 3u) << "a second magnet restarts its panel";

    auto* magnet = container->children()[0]->GetComponent<PanelShowUseItemController>();
    // At 0.02 s a step, 5 s make 250 steps and 10 s make 500, which are the bounds checked on
    // totalTime.
    world.Tick(0.02);  // Start: the duration is drawn from (5, 10) seconds
    EXPECT_GE(magnet->totalTime, 250);
    EXPECT_LE(magnet->totalTime, 500);
    magnet->RemovePanel(false);
    // 25 steps of 0.02 s are 0.5 s, enough to outlast the 0.3 s delay.
    for (int i = 0; i < 25; ++i) world.Tick(0.02);  // closes, goes 0.3 s later
    // Slots two apart share a column: the third panel drops from 2 to 0, while the sneaker's panel
    // stays at 1 in the other column.
    EXPECT_EQ(slots(), (std::vector<int>{1, 0})) << "the panel above moves down into the freed row";
}

TEST_F(ObjectUtilitiesTest, ShareVideoButtonNeedsARecordedVideo) {
    fl::GameObject* g = Make("ShareVideo");
    auto* button = g->AddComponent<fl::ui::Button>();
    MC::SetStatusButShareVideo(g);
    EXPECT_FALSE(button->interactable) << "no screen recording on this platform";
}
