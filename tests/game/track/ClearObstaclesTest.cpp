// Clearing the track around the runner (a continue, a crash on the board) on a shipped piece built
// by the real piece builder, in a real physics world with the first character: every obstacle in
// reach goes as a whole and stops, and the next pass of the piece brings it back whole.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/Collider.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/BarrierInformationHolder.h"
#include "game/track/PieceSet.h"
#include "game/track/TerrainInformationHandler.h"
#include "tests/support/GameWorld.h"

namespace game {
namespace {

using MC = ModulesController;

struct ClearObstaclesTest : test::GameWorld {
    fl::GameObject* piece = nullptr;
    TerrainInformationHandler* info = nullptr;
    HeroControllerScript* hero = nullptr;

    void SetUp() override { SetUpWorld(); }

    // The city piece with an oncoming train, built and set up the way the pool does it, chained
    // with its centre `z` units ahead, and the runner standing on it in the middle lane.
    void Start(float z) {
        std::string error;
        auto set = fl::Assets::Load<PieceSet>("track/city.json", &error);
        ASSERT_TRUE(set) << error;
        const fl::GameObject* tmpl = nullptr;
        for (auto& t : set->templates)
            if (t->GetComponent<TerrainInformationHandler>()->codeTerrain == "C06") tmpl = t.get();
        ASSERT_NE(tmpl, nullptr);
        piece = world.Instantiate(*tmpl);
        info = piece->GetComponent<TerrainInformationHandler>();
        info->GetStart();
        piece->SetActive(false);
        hero = AddRunner();
        ASSERT_TRUE(hero);
        MC::statusGame = StatusGame::play;
        piece->transform().SetPosition({0, 0, z});
        piece->SetActive(true);
        info->Restart(false);
        hero->ReStart();
        Run(0.3);
    }
    fl::GameObject* Train() const { return piece->FindChild("Contents/OncomingTrain"); }
};

TEST_F(ClearObstaclesTest, ClearedObstaclesGoWholeAndComeBackWithTheNextPass) {
    struct Case {
        const char* how;
        std::function<void(HeroControllerScript&)> clear;
    };
    const Case cases[] = {
        {"a continue",
         [](HeroControllerScript&) {
             MC::totalKey = 1;
             ASSERT_TRUE(ModulesControllerRun::HandleReborn());
         }},
        {"a crash on the board", [](HeroControllerScript& h) { h.RebornSkis(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Start(20);
        fl::GameObject* train = Train();
        ASSERT_NE(train, nullptr);
        auto* controller = train->GetComponent<BarrierControllerScript>();
        ASSERT_TRUE(train->activeSelf());
        ASSERT_TRUE(controller->startNow);
        const float before = train->transform().position().z;
        Run(0.2);
        ASSERT_LT(train->transform().position().z, before) << "the train comes on before the clearing";

        c.clear(*hero);
        // Every obstacle the runner can hit is gone as a whole, its controller stopped; the edge
        // walls stay.
        int cleared = 0;
        for (auto& obstacle : info->listDisplays) {
            auto* barrier = obstacle->GetComponent<BarrierControllerScript>();
            if (!barrier) continue;
            ++cleared;
            EXPECT_FALSE(obstacle->activeSelf()) << obstacle->name() << " is left standing";
            EXPECT_FALSE(barrier->startNow) << obstacle->name() << " is still live";
        }
        EXPECT_GE(cleared, 2) << "the piece carries the train and a block";
        EXPECT_TRUE(piece->FindChild("EdgeLeft")->activeInHierarchy());
        const float stopped = train->transform().position().z;
        Run(0.5);
        EXPECT_FLOAT_EQ(train->transform().position().z, stopped) << "a cleared train moves no more";

        // The next pass of the piece: the train is back whole, at its place, live and solid.
        info->Restart(false);
        Run(0.05);
        EXPECT_TRUE(train->activeSelf());
        EXPECT_TRUE(controller->startNow);
        fl::GameObject* body = train->FindChild("Body");
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->activeInHierarchy()) << "the train's body came back with it";
        EXPECT_TRUE(body->GetComponent<fl::Collider>()->enabled());
        EXPECT_EQ(body->GetComponent<BarrierInformationHolder>()->parentBarrier.Get(), train);

        world.DestroyImmediate(piece);
        world.DestroyImmediate(MC::mainCharacter.Get());
        MC::mainCharacter.Reset();
    }
}

}  // namespace
}  // namespace game
