// The terrain pool: one instance per fixed step, progress, and refusing codes without a template.
#include "TrackFixture.h"
#include "game/track/CreatePoolTerrainsController.h"

using namespace game;
using trackfixture::TrackTest;

namespace {

// The pool finds a template by the codeTerrain set here. The object's own name plays no part in
// what these tests check.
std::shared_ptr<fl::GameObject> PieceTemplate(const std::string& code) {
    auto g = std::make_shared<fl::GameObject>("piece-" + code);
    g->AddComponent<TerrainInformationHandler>()->codeTerrain = code;
    return g;
}

}  // namespace

TEST_F(TrackTest, PoolBuildsOneInstancePerFixedStepInSceneOrder) {
    auto* pool = world.CreateGameObject("pool")->AddComponent<CreatePoolTerrainsController>();
    pool->listTypeTerrain = {PieceTemplate("A01"), PieceTemplate("A02")};
    // Three codes and one code make a total of 4, so two steps give 2 / 4 = 0.5 and four steps
    // complete the pool.
    pool->listSceneTerrain = {ListCodeTerrain({"A01", "A02", "A01"}), ListCodeTerrain({"A02"})};
    EXPECT_FLOAT_EQ(pool->GetPercent(), 0.0f);
    pool->CallStart();
    EXPECT_EQ(pool->totalObject, 4);
    Steps(2);
    EXPECT_FLOAT_EQ(pool->GetPercent(), 0.5f);
    Steps(2);
    EXPECT_TRUE(pool->complete());
    // Steps after completion must add nothing: the sizes checked below are still 2 scenes and 3
    // pieces in the first.
    Steps(3);
    ASSERT_EQ(pool->listUseTerrain.size(), 2u);
    const auto& first = pool->listUseTerrain[0].listTerrain;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NE(first[0].Get(), first[2].Get()) << "a code twice in a scene gets two instances";
    for (auto& p : first) {
        EXPECT_FALSE(p->activeSelf());
        EXPECT_EQ(p->parent(), &pool->gameObject());
    }
    EXPECT_EQ(first[1]->GetComponent<TerrainInformationHandler>()->codeTerrain, "A02");
}

TEST_F(TrackTest, PoolRefusesCodesThatNameNoTemplate) {
    auto* pool = world.CreateGameObject("pool")->AddComponent<CreatePoolTerrainsController>();
    pool->listTypeTerrain = {PieceTemplate("A01")};
    pool->listSceneTerrain = {ListCodeTerrain({"A01", "ZZZ"}), ListCodeTerrain({"QQQ"})};
    // One message for each unknown code, in scene order, so the first names 'ZZZ'.
    ASSERT_EQ(pool->Validate().size(), 2u);
    EXPECT_NE(pool->Validate()[0].find("'ZZZ'"), std::string::npos);
    pool->CallStart();
    Steps(5);
    ASSERT_EQ(pool->listUseTerrain.size(), 2u) << "every scene keeps its slot";
    // The first scene keeps just its A01. The second stays as an empty entry, so scene indexes
    // still match listSceneTerrain.
    EXPECT_EQ(pool->listUseTerrain[0].listTerrain.size(), 1u);
    EXPECT_TRUE(pool->listUseTerrain[1].listTerrain.empty());
    EXPECT_FLOAT_EQ(pool->GetPercent(), 1.0f);
}
