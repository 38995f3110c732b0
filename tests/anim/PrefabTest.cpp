// Animation components written in a prefab file: fields read by name, copies play on their own.
#include "AnimFixture.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/content/ContentLoader.h"

using namespace fl;
using namespace fl::test;

TEST_F(AnimFixture, PrefabFieldsLoadAndCopiesAnimateIndependently) {
    Assets::SetContentDir(Assets::DefaultContentDir());
    const auto doc = nlohmann::json::parse(R"([{
      "name": "Dialog",
      "components": [
        {"type": "Animator", "controller": "anim/ui/dialog.controller.json", "unscaledTime": true},
        {"type": "ParticleSystem", "playOnAwake": false, "bursts": [{"time": 0, "count": 3}], "loop": true},
        {"type": "Listener"}
      ]
    }])");
    std::vector<std::unique_ptr<GameObject>> roots;
    const std::string error = ContentLoader::Build(doc, "dialog.json", roots);
    ASSERT_EQ(error, "");
    GameObject* original = world.Adopt(std::move(roots[0]));
    GameObject* copy = world.Instantiate(*original);
    auto* a = original->GetComponent<Animator>();
    auto* b = copy->GetComponent<Animator>();
    ASSERT_TRUE(a && b && b->controller);
    EXPECT_TRUE(b->unscaledTime);
    EXPECT_EQ(copy->GetComponent<ParticleSystem>()->bursts.size(), 1u);
    a->SetTrigger("TriOpen");
    world.Tick(1.0 / 16);
    EXPECT_TRUE(a->IsInState(0, "Open"));
    EXPECT_TRUE(b->IsInState(0, "Shown")) << "a copy has its own state and triggers";

    const auto bad =
        nlohmann::json::parse(R"([{"name": "X", "components": [{"type": "Animator", "speeed": 1}]}])");
    roots.clear();
    EXPECT_NE(ContentLoader::Build(bad, "bad.json", roots).find("speeed"), std::string::npos);
}

// A clip event is a name bound in data: the file whose animator would call an operation nobody on
// its target has is refused at load, naming the object, the state, the clip and the operation.
TEST_F(AnimFixture, AClipEventWithoutAReceiverFailsTheLoad) {
    Assets::SetContentDir(Assets::DefaultContentDir());
    const auto doc = nlohmann::json::parse(R"([{"name": "Dialog", "children": [{"name": "Box",
      "components": [{"type": "Animator", "controller": "anim/ui/dialog.controller.json"}]}]}])");
    std::vector<std::unique_ptr<GameObject>> roots;
    const std::string error = ContentLoader::Build(doc, "dialog.json", roots);
    EXPECT_TRUE(roots.empty());
    for (const char* part : {"dialog.json", "Dialog/Box", "Animator", "Open", "PlayAudioShow"})
        EXPECT_NE(error.find(part), std::string::npos) << part << " in: " << error;
}
