// Every obstacle kind of the shipped city pieces met every way a player meets it: standing, jumping,
// rolling, landing on it from above, stepping into its lane, and at the top speed. The pieces are
// the shipped ones (content/track/city.json), moved toward the real runner as the track moves them;
// each case says what a player expects: a crash, a clean pass, a stumble back, or a climb onto it.
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/PieceSet.h"
#include "game/track/TerrainInformationHandler.h"
#include "tests/game/runner/RunnerFixture.h"

namespace game::test {
namespace {

enum class Approach { Standing, Jumping, Rolling, LandingOnIt, LaneChange };
enum class Outcome { Crash, Pass, Stumble, OnTop };

const char* Name(Approach a) {
    switch (a) {
        case Approach::Standing:
            return "standing";
        case Approach::Jumping:
            return "jumping";
        case Approach::Rolling:
            return "rolling";
        case Approach::LandingOnIt:
            return "landing on it";
        case Approach::LaneChange:
            return "mid lane change";
    }
    return "?";
}
const char* Name(Outcome o) {
    switch (o) {
        case Outcome::Crash:
            return "crash";
        case Outcome::Pass:
            return "pass";
        case Outcome::Stumble:
            return "stumble";
        case Outcome::OnTop:
            return "on top";
    }
    return "?";
}

struct Case {
    const char* piece;     // a shipped city piece
    const char* obstacle;  // the obstacle's object name on it
    int lane;              // its lane on the piece
    Approach approach;
    float speed;  // track units per second
    Outcome expected;
    float beyond = 0;  // what stands on past its far end and is watched too (the ramp's train)
};

constexpr float kStart = 19.5f;  // the track's speed at a run's start
constexpr float kTop = 37.5f;    // and at its top

struct ObstacleContactTest : RunnerFixture, ::testing::WithParamInterface<Case> {
    // The shipped piece with the obstacle in the runner's lane, its near face `ahead` units away.
    fl::GameObject* Place(const Case& c, float ahead, fl::GameObject*& obstacle) {
        PieceSetBuilder::RegisterLoader();
        auto set = fl::Assets::Load<PieceSet>("track/city.json");
        if (!set) return nullptr;
        for (auto& tmpl : set->templates) {
            if (tmpl->GetComponent<TerrainInformationHandler>()->codeTerrain != c.piece) continue;
            fl::GameObject* piece = world.Instantiate(*tmpl, {0, 0, 0}, fl::Quat(1, 0, 0, 0));
            auto* info = piece->GetComponent<TerrainInformationHandler>();
            info->GetStart();
            info->Restart(false);
            obstacle = Nearest(*piece, c);
            if (!obstacle) return nullptr;
            // The other lanes are cleared: what the runner meets is this lane's alone.
            std::vector<BarrierControllerScript*> all;
            piece->GetComponentsInChildren(all);
            for (BarrierControllerScript* other : all)
                if (std::fabs(other->transform().position().x - obstacle->transform().position().x) > 0.1f)
                    other->gameObject().SetActive(false);
            auto* barrier = obstacle->GetComponent<BarrierControllerScript>();
            const float nearFace = obstacle->transform().position().z - barrier->lengthBarrier / 2;
            piece->transform().SetPosition({-5.0f * c.lane, 0, ahead - nearFace});
            return piece;
        }
        return nullptr;
    }
    static fl::GameObject* Nearest(fl::GameObject& root, const Case& c) {
        fl::GameObject* best = nullptr;
        for (const auto& child : root.children()) {
            fl::GameObject* g = child.get();
            if (g->name() == c.obstacle && std::fabs(g->transform().position().x - 5.0f * c.lane) < 0.1f &&
                (!best || g->transform().position().z < best->transform().position().z))
                best = g;
            if (fl::GameObject* inner = Nearest(*g, c);
                inner && (!best || inner->transform().position().z < best->transform().position().z))
                best = inner;
        }
        return best;
    }
};

TEST_P(ObstacleContactTest, MeetsTheObstacleAsAPlayerExpects) {
    const Case c = GetParam();
    SCOPED_TRACE(std::string(c.piece) + " " + c.obstacle + ", " + Name(c.approach) + " at " +
                 std::to_string(c.speed));
    MC::distanceEnemy = 2;  // a stumble alone is not a catch
    const bool fromSide = c.approach == Approach::LaneChange;
    fl::GameObject* obstacle = nullptr;
    const float ahead = c.speed * 1.2f;
    fl::GameObject* piece = Place(c, ahead, obstacle);
    ASSERT_TRUE(piece && obstacle) << "no " << c.obstacle << " in lane " << c.lane << " of " << c.piece;
    if (fromSide) piece->transform().Translate({5, 0, 0});  // the runner starts one lane to its left
    auto* barrier = obstacle->GetComponent<BarrierControllerScript>();
    const float length = barrier->lengthBarrier;
    piece->AddComponent<Oncoming>()->speed = c.speed;

    auto nearFace = [&] { return obstacle->transform().position().z - length / 2; };
    auto farFace = [&] { return obstacle->transform().position().z + length / 2 + c.beyond; };
    bool acted = false;
    float topY = 0;
    while (farFace() > -3 && MC::statusGame == StatusGame::play) {
        if (!acted) {
            const float d = nearFace();
            switch (c.approach) {
                case Approach::Standing:
                    acted = true;
                    break;
                case Approach::Jumping:
                    if (d < c.speed * 0.3f + 0.4f) hero->MoveUp(false), acted = true;
                    break;
                case Approach::Rolling:
                    if (d < c.speed * 0.15f + 0.4f) hero->MoveDown(false), acted = true;
                    break;
                case Approach::LandingOnIt:
                    // Held just above its top until it is under the runner, then let fall.
                    if (d >= -0.5f) {
                        const float top = obstacle->GetComponentInChildren<fl::Collider>()->bounds().max().y;
                        Body()->SetKinematic(true);
                        runner->transform().SetPosition({0, top + 0.5f, 0});
                    } else {
                        hero->SetRigibodyNormal();
                        hero->checkFalling = true;
                        acted = true;
                    }
                    break;
                case Approach::LaneChange:
                    // A long one is alongside when the runner steps sideways into it; a short one
                    // arrives while the step is half way.
                    if (d < (length > 5 ? -2.0f : c.speed * 0.1f)) hero->MoveRight(false), acted = true;
                    break;
            }
        }
        world.Tick(kFrame);
        // Standing on it: on the ground high above the road while it passes under the runner.
        const bool grounded = hero->doneJumpHero && !hero->checkFalling;
        if (farFace() > 0 && nearFace() < 0 && grounded) topY = std::max(topY, Position().y);
    }
    Outcome got = Outcome::Pass;
    if (MC::statusGame == StatusGame::over)
        got = Outcome::Crash;
    else if (MC::distanceEnemy < 2 || !hero->doneBackHero)
        got = Outcome::Stumble;
    else if (topY > 2.0f)
        got = Outcome::OnTop;
    EXPECT_EQ(Name(got), std::string(Name(c.expected)))
        << "last contact side " << static_cast<int>(hero->typeCollider) << " at y " << Position().y;
    world.Destroy(piece);
}

using A = Approach;
using O = Outcome;
// The low barrier stands in the middle of C01, the high barrier in the middle of C02, the block in
// the middle of C06, a parked train in the outer lanes of C08, the ramp before a parked train in the
// left lane of C03, the oncoming train in the left lane of C06. Landing on it is a drop onto the
// long ones while they pass under the runner (a short one is gone before a drop comes down).
INSTANTIATE_TEST_SUITE_P(
    ShippedObstacles, ObstacleContactTest,
    ::testing::Values(
        // low barrier: jump it (rolling under is no way past a barrier on the ground)
        Case{"C01", "LowBarrier", 0, A::Standing, kStart, O::Crash},
        Case{"C01", "LowBarrier", 0, A::Jumping, kStart, O::Pass},
        Case{"C01", "LowBarrier", 0, A::Rolling, kStart, O::Crash},
        Case{"C01", "LowBarrier", 0, A::Standing, kTop, O::Crash},
        Case{"C01", "LowBarrier", 0, A::Jumping, kTop, O::Pass},
        // high barrier: roll under it
        Case{"C02", "HighBarrier", 0, A::Standing, kStart, O::Crash},
        Case{"C02", "HighBarrier", 0, A::Jumping, kStart, O::Pass},  // a full jump clears its top
        Case{"C02", "HighBarrier", 0, A::Rolling, kStart, O::Pass},
        Case{"C02", "HighBarrier", 0, A::LaneChange, kStart, O::Stumble},
        Case{"C02", "HighBarrier", 0, A::Standing, kTop, O::Crash},
        Case{"C02", "HighBarrier", 0, A::Rolling, kTop, O::Pass},
        // block: change lanes; it is too tall to jump and too low to roll under
        Case{"C06", "Block", 0, A::Standing, kStart, O::Crash},
        Case{"C06", "Block", 0, A::Jumping, kStart, O::Pass},  // a full jump clears its top
        Case{"C06", "Block", 0, A::Rolling, kStart, O::Crash},
        Case{"C06", "Block", 0, A::LaneChange, kStart, O::Stumble},
        Case{"C06", "Block", 0, A::Standing, kTop, O::Crash},
        // parked train: its front is a wall, its roof a floor
        Case{"C08", "Train", -1, A::Standing, kStart, O::Crash},
        Case{"C08", "Train", -1, A::Rolling, kStart, O::Crash},
        Case{"C08", "Train", -1, A::LandingOnIt, kStart, O::OnTop},
        Case{"C08", "Train", -1, A::LandingOnIt, kTop, O::OnTop},
        Case{"C08", "Train", 1, A::LaneChange, kStart, O::Stumble},
        // oncoming train
        Case{"C06", "OncomingTrain", -1, A::Standing, kStart, O::Crash},
        Case{"C06", "OncomingTrain", -1, A::LandingOnIt, kStart, O::OnTop},
        Case{"C06", "OncomingTrain", -1, A::Standing, kTop, O::Crash},
        // the ramp before the parked train: run up it onto the roof, whatever the runner does
        Case{"C03", "Ramp", -1, A::Standing, kStart, O::OnTop, 14},
        Case{"C03", "Ramp", -1, A::Jumping, kStart, O::OnTop, 14},
        Case{"C03", "Ramp", -1, A::Rolling, kStart, O::OnTop, 14},
        Case{"C03", "Ramp", -1, A::LandingOnIt, kStart, O::OnTop, 14},
        Case{"C03", "Ramp", -1, A::Standing, kTop, O::OnTop, 14},
        Case{"C03", "Ramp", -1, A::Jumping, kTop, O::OnTop, 14}));

}  // namespace
}  // namespace game::test
