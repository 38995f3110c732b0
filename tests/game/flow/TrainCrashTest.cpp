// The seam from the track to the continue offer, on the shipped game: a returning player's runner
// steers into a lane where a train comes first, runs into it head-on through the physics contact,
// the continue offer of the main scene opens with its price, and keys buy the run back. The shipped
// game runs on a fixed seed and frame time, so the run and the train it meets are the same each time.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

// Writes down what the runner's body touched, in order.
struct ContactLog : fl::Component {
    std::vector<fl::Ref<fl::GameObject>> touched;
    void OnCollisionEnter(const fl::Collision& c) override { touched.emplace_back(c.gameObject); }
};

bool IsTrain(const fl::GameObject* o) {
    const fl::GameObject* p = o ? o->parent() : nullptr;
    return p && o->name() == "Body" && (p->name() == "Train" || p->name() == "OncomingTrain");
}

// The first barrier ahead in a lane, at the heights a runner's shin, chest and head pass.
struct Ahead {
    float distance = std::numeric_limits<float>::infinity();
    fl::GameObject* object = nullptr;
};
Ahead FirstBarrier(int lane, float groundY) {
    Ahead first;
    for (float h : {0.4f, 1.2f, 2.3f}) {
        fl::RaycastHit hit;
        if (fl::Physics::Raycast({5.0f * static_cast<float>(lane), groundY + h, 0}, {0, 0, 1}, 200,
                                 fl::Layers::Mask({"KVR-Barrier"}), hit, fl::QueryTriggers::Ignore) &&
            hit.distance < first.distance)
            first = {hit.distance, hit.gameObject};
    }
    return first;
}

struct TrainCrashTest : ShippedGameTest {
    // Steers like a player looking for a train: into a lane whose first obstacle is a train, away
    // from anything else that comes close, then straight on. The train it meets, or null when the
    // run ended otherwise or no train came within `seconds`.
    fl::GameObject* RunIntoATrain(double seconds) {
        fl::GameObject* target = nullptr;
        // A balloon ride or a bonus road on the way is no end of the run: the search goes on after it.
        auto running = [] {
            return MC::statusGame == StatusGame::play || MC::statusGame == StatusGame::flyScene ||
                   MC::statusGame == StatusGame::bonusEffect;
        };
        for (double t = 0; t < seconds && running(); t += ShippedGame::kFrame) {
            HeroControllerScript* hero = game.Hero();
            const bool steady = MC::statusGame == StatusGame::play && !MC::useBonus && hero->doneMoveLeftRight &&
                                hero->doneBackHero && hero->doneJumpHero;
            if (steady) {
                const int lane = hero->numberLaneOld;
                const float y = MC::pointHeroTerrain;
                const Ahead here = FirstBarrier(lane, y);
                if (IsTrain(here.object)) {
                    target = here.object->parent();
                } else {
                    int best = lane;
                    Ahead bestView = here;
                    for (int side : {lane - 1, lane + 1}) {
                        if (side < -1 || side > 1) continue;
                        const Ahead there = FirstBarrier(side, y);
                        const bool train = IsTrain(there.object) && there.distance > 8;
                        if ((train && !IsTrain(bestView.object)) ||
                            (here.distance < 14 && !IsTrain(bestView.object) &&
                             there.distance > bestView.distance)) {
                            best = side;
                            bestView = there;
                        }
                    }
                    if (best < lane) game.SwipeLeft();
                    if (best > lane) game.SwipeRight();
                }
            }
            game.Frame();
        }
        return MC::statusGame == StatusGame::over ? target : nullptr;
    }
};

TEST_F(TrainCrashTest, AHeadOnTrainCrashOffersTheContinueAndKeysBuyTheRunBack) {
    game.Store([] {
        MC::totalKey = 5;
        ModulesControllerSave::SaveKey();
    });
    ASSERT_TRUE(game.Launch());
    ASSERT_EQ(MC::totalKey, 5);
    ASSERT_TRUE(game.StartRun());
    auto* contacts = MC::mainCharacter->AddComponent<ContactLog>();
    HeroControllerScript* hero = game.Hero();

    fl::GameObject* train = RunIntoATrain(60);
    ASSERT_TRUE(train) << "the run should end against a train; status " << static_cast<int>(MC::statusGame)
                       << ", runner " << static_cast<int>(hero->statusHero);
    ASSERT_FALSE(contacts->touched.empty());
    EXPECT_EQ(contacts->touched.back().Get(), train->FindChild("Body")) << "the last contact was the train";
    EXPECT_EQ(hero->typeCollider, TypeCollider::front);
    EXPECT_EQ(hero->statusHero, StatusHero::fallA) << "a head-on crash";
    EXPECT_EQ(MC::statusGame, StatusGame::over);
    EXPECT_FALSE(game.Open("Dialogs/SaveMe")) << "the offer comes a moment after the crash";

    ASSERT_TRUE(game.RunUntil([&] { return game.Open("Dialogs/SaveMe"); }, 1.2));
    EXPECT_EQ(game.TextOf("Dialogs/SaveMe/Panel/ButtonSaveMe/TextKey"), "1");
    EXPECT_EQ(game.TextOf("Dialogs/SaveMe/Panel/TotalKeys/TextTotalKey"), "5");
    game.Run(0.5);  // part of the window
    const float score = MC::scorePlayer;
    game.Press("Dialogs/SaveMe/Panel/ButtonSaveMe");
    EXPECT_EQ(MC::totalKey, 4);
    EXPECT_EQ(SaveLoadDataController::LoadData("SaveKey", true), "4") << "the spent key is stored";
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
    EXPECT_EQ(MC::distanceEnemy, 2) << "the chaser starts far behind";
    EXPECT_FALSE(train->activeInHierarchy()) << "the way ahead is cleared";

    game.Run(2.0);
    EXPECT_EQ(MC::statusGame, StatusGame::play) << "the run goes on";
    EXPECT_FALSE(game.Open("Dialogs/SaveMe"));
    EXPECT_GT(MC::scorePlayer, score);
}

}  // namespace
}  // namespace game::test
