// The first ramp of a run on the shipped track, for several seeds: once the runner stands in the
// ramp's lane it gets no more input and must run up the ramp onto the train's roof. What stands in
// the way before the ramp is switched off, so each seed reaches its first ramp.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/track/BarrierControllerScript.h"
#include "game/track/TerrainController.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

struct Ramp {
    fl::GameObject* ramp = nullptr;
    float farFace = 0, lane = 0, train = 0;  // the train's length beyond it
};

std::vector<BarrierControllerScript*> ShownObstacles(TerrainController& track) {
    std::vector<BarrierControllerScript*> all;
    for (auto& piece : track.listShowTerrain)
        if (piece && piece->activeInHierarchy()) piece->GetComponentsInChildren(all);
    return all;
}

float Near(const BarrierControllerScript* b) {
    return b->transform().position().z - b->lengthBarrier / 2;
}
float Far(const BarrierControllerScript* b) {
    return b->transform().position().z + b->lengthBarrier / 2;
}

// The nearest ramp ahead of the runner, with the train it leads onto.
Ramp FirstRamp(TerrainController& track) {
    Ramp found;
    const auto all = ShownObstacles(track);
    const BarrierControllerScript* best = nullptr;
    for (const BarrierControllerScript* b : all)
        if (b->gameObject().name() == "Ramp" && Near(b) > 2 && (!best || Near(b) < Near(best))) best = b;
    if (!best) return found;
    found.ramp = &const_cast<BarrierControllerScript*>(best)->gameObject();
    found.farFace = Far(best);
    found.lane = best->transform().position().x;
    for (const BarrierControllerScript* b : all)
        if (b->gameObject().name() == "Train" && std::fabs(b->transform().position().x - found.lane) < 0.1f &&
            std::fabs(Near(b) - found.farFace) < 0.5f)
            found.train = b->lengthBarrier;
    return found;
}

int Seeds() {
    const char* env = std::getenv("FL_FEEL_SEEDS");  // the bench's longer sweep sets more
    return env && std::atoi(env) > 0 ? std::atoi(env) : 4;
}

TEST(RampClimbTest, WithNoInputTheRunnerRunsUpTheFirstRampOntoTheRoof) {
    for (int seed = 1; seed <= Seeds(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ShippedGame game;
        fl::Random::Seed(static_cast<uint64_t>(seed));
        ASSERT_TRUE(game.Launch());
        ASSERT_TRUE(game.StartRun());
        auto* track = game.world->FindObjectOfType<TerrainController>();
        ASSERT_NE(track, nullptr);
        HeroControllerScript* hero = game.Hero();
        Ramp ramp;
        bool onRoof = false;
        game.afterFrame = [&] {
            if (!ramp.ramp) ramp = FirstRamp(*track);
            if (!ramp.ramp) return;
            // Nothing but the ramp and its train stands on the way there.
            for (BarrierControllerScript* b : ShownObstacles(*track)) {
                const bool itsTrain = b->gameObject().name() == "Train" &&
                                      std::fabs(b->transform().position().x - ramp.lane) < 0.1f &&
                                      std::fabs(Near(b) - ramp.farFace) < 0.5f;
                if (&b->gameObject() != ramp.ramp && !itsTrain && Near(b) < ramp.farFace + ramp.train + 5)
                    b->gameObject().SetActive(false);
            }
            ramp.farFace = Far(ramp.ramp->GetComponent<BarrierControllerScript>());
            const int lane = static_cast<int>(std::lround(ramp.lane / 5));
            if (hero->doneMoveLeftRight && hero->numberLaneOld != lane && ramp.farFace > 25) {
                if (hero->numberLaneOld < lane)
                    hero->MoveRight(false);
                else
                    hero->MoveLeft(false);
            }
            const fl::Vec3 p = hero->transform().position();
            if (ramp.farFace < -0.5f && hero->doneJumpHero && !hero->checkFalling && p.y > 4) onRoof = true;
        };
        const bool done = game.RunUntil(
            [&] {
                return MC::statusGame != StatusGame::play || (ramp.ramp && ramp.farFace + ramp.train < -1);
            },
            60);
        ASSERT_TRUE(ramp.ramp) << "no ramp came";
        EXPECT_TRUE(done);
        EXPECT_EQ(MC::statusGame, StatusGame::play) << "the run ended at the ramp";
        EXPECT_TRUE(onRoof) << "the runner never stood on the roof";
        EXPECT_EQ(ramp.train > 0, true) << "the first ramp leads onto no train";
    }
}

}  // namespace
}  // namespace game::test
