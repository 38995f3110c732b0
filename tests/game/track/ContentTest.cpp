// The shipped track content: every scene code names a template, every piece has its road and edge
// walls, normal scenes are long enough to fill the screen, and the lane maps build.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <fstream>

#include "TrackFixture.h"
#include "engine/app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "game/track/BarrierInformationHolder.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/PieceSet.h"

using namespace game;
using trackfixture::TrackTest;

namespace {

nlohmann::json ReadContent(const std::string& name) {
    std::ifstream in(fl::Assets::Resolve(name));
    return nlohmann::json::parse(in);
}

}  // namespace

TEST_F(TrackTest, ShippedScenesNameOnlyPiecesThatExist) {
    fl::RegisterEngineComponents();
    fl::InstallPhysics(world, {});
    fl::ContentLoader::Install(world);
    std::vector<std::unique_ptr<fl::GameObject>> roots;
    ASSERT_EQ(fl::ContentLoader::LoadSceneFile(fl::Assets::Resolve("scenes/Loading.json"), roots), "");
    CreatePoolTerrainsController* pool = nullptr;
    for (auto& r : roots)
        if (auto* p = r->GetComponent<CreatePoolTerrainsController>()) pool = p;
    ASSERT_NE(pool, nullptr);
    for (auto& set : pool->listPieceSets)
        pool->listTypeTerrain.insert(pool->listTypeTerrain.end(), set->templates.begin(), set->templates.end());
    EXPECT_EQ(pool->Validate(), std::vector<std::string>{});

    const auto main = ReadContent("scenes/MainGame.json");
    int showFront = 4;
    std::vector<int> normal;
    for (auto& o : main["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "TerrainController") {
                showFront = c.value("maxShowTerrainFront", 4);
                normal = c["listIndexScenesNormal"].get<std::vector<int>>();
            }
    ASSERT_FALSE(normal.empty());
    for (int scene : normal)
        EXPECT_GE(pool->listSceneTerrain.at(scene).listTerrain.size(), static_cast<size_t>(showFront))
            << "normal scene " << scene << " must hold at least as many pieces as are shown";
}

TEST_F(TrackTest, EveryPieceHasItsRoadAndBothEdgeWalls) {
    for (const char* file : {"track/city.json", "track/railyard.json", "track/bonusroad.json"}) {
        std::string error;
        auto set = fl::Assets::Load<PieceSet>(file, &error);
        ASSERT_TRUE(set) << error;
        EXPECT_GE(set->templates.size(), 6u);
        for (auto& piece : set->templates) {
            auto* info = piece->GetComponent<TerrainInformationHandler>();
            ASSERT_NE(info, nullptr);
            for (const char* part : {"Road", "EdgeLeft", "EdgeRight"}) {
                fl::GameObject* g = piece->FindChild(part);
                ASSERT_NE(g, nullptr) << info->codeTerrain << " has no " << part;
                EXPECT_NE(g->GetComponent<fl::BoxCollider>(), nullptr) << info->codeTerrain << " " << part;
            }
            EXPECT_NEAR(std::abs(piece->FindChild("EdgeLeft")->transform().localPosition().x), 10.5f, 1e-4);
        }
    }
}

// Clearing an obstacle (a continue, the hoverboard's crash) hides and stops the whole obstacle, so
// every part the runner can hit names its obstacle's root, not just itself.
TEST_F(TrackTest, EveryObstaclePartNamesItsObstacle) {
    for (const char* file : {"track/city.json", "track/railyard.json", "track/bonusroad.json"}) {
        std::string error;
        auto set = fl::Assets::Load<PieceSet>(file, &error);
        ASSERT_TRUE(set) << error;
        for (auto& piece : set->templates) {
            const std::string code = piece->GetComponent<TerrainInformationHandler>()->codeTerrain;
            std::vector<BarrierInformationHolder*> holders;
            piece->GetComponentsInChildren(holders, true);
            for (const BarrierInformationHolder* h : holders) {
                if (h->neverDestroy) continue;
                const fl::GameObject& part = h->gameObject();
                const fl::GameObject* obstacle = h->parentBarrier.Get();
                ASSERT_NE(obstacle, nullptr) << code << " " << part.parent()->name() << "/" << part.name();
                EXPECT_TRUE(obstacle->GetComponent<BarrierControllerScript>()) << code << " " << obstacle->name();
                EXPECT_EQ(obstacle, part.parent()) << code << " " << part.name();
            }
        }
    }
}

TEST(PieceSetTest, BadLaneMapsAreRefusedNamingThePiece) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"pieces": [{"code": "A", "lanes": ["..", "..."]}]})", "A: row '..' needs 3 lanes"},
        {R"({"pieces": [{"code": "A", "lanes": ["..Z"]}]})", "unknown mark 'Z'"},
        {R"({"pieces": [{"lanes": ["..."]}]})", "needs a \"code\""},
        {R"({"pieces": 3})", "needs a \"pieces\" list"},
        {R"({"style": {"road": "red"}, "pieces": []})", "field 'road'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(PieceSetBuilder::Build("t.json", c.json, error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(PieceSetTest, LaneMapRunsBecomeObstaclesOfTheirLength) {
    fl::World world;
    RegisterGameComponents();
    std::string error;
    auto set = PieceSetBuilder::Build("t.json", R"({"rowLength": 2, "pieces": [{"code": "A", "lanes": [
        "T..", "T..", "T..", "/..", "/..", ".c.", ".c.", "..j"]}]})", error);
    ASSERT_TRUE(set) << error;
    auto& piece = *set->templates.front();
    EXPECT_FLOAT_EQ(piece.GetComponent<TerrainInformationHandler>()->lengthTerrain, 16);
    fl::GameObject* train = piece.FindChild("Contents/Train");
    ASSERT_NE(train, nullptr);
    EXPECT_FLOAT_EQ(train->GetComponent<BarrierControllerScript>()->lengthBarrier, 6);
    EXPECT_FLOAT_EQ(train->transform().localPosition().z, 5) << "rows 0-2 of 8 span z 8..2";
    EXPECT_FLOAT_EQ(train->transform().localPosition().x, -5);
    fl::GameObject* ramp = piece.FindChild("Contents/Ramp");
    ASSERT_NE(ramp, nullptr);
    EXPECT_FLOAT_EQ(ramp->transform().localPosition().z, 0);
    EXPECT_EQ(piece.FindChild("Coins")->children().front()->children().size(), 2u) << "two coins in one row";
}
