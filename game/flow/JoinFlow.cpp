// The runner's hooks answered by the run flow.
#include "game/flow/JoinFlow.h"

#include "engine/core/GameObject.h"
#include "game/chaser/EnemyControllerScript.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/runner/RunnerHooks.h"

namespace game {

void JoinFlow() {
    RunnerHooks::crashPlayedOut = [] { ModulesControllerRun::OfferContinue(); };
    RunnerHooks::leftTheTrack = [] { ModulesControllerRun::HandleGameOver(); };
    RunnerHooks::gameStopped = [] {
        if (auto* page = PageMainGameController::Main()) page->ButtonStopRecord();
    };
    RunnerHooks::guideRemoved = [] {
        if (auto* page = PageMainGameController::Main()) page->ShowMissionsChallenge();
    };
    RunnerHooks::caughtByChaser = [] {
        if (auto* page = PageMainGameController::Main())
            if (auto* chaser = fl::ComponentOf<EnemyControllerScript>(page->createEnemyLeft))
                chaser->SetNearFarPoint(false);
    };
    RunnerHooks::chaserShown = [] {
        if (auto* page = PageMainGameController::Main())
            if (auto* chaser = fl::ComponentOf<EnemyControllerScript>(page->createEnemyLeft)) chaser->ShowMesh();
    };
    RunnerHooks::chaserHidden = [] {
        if (auto* page = PageMainGameController::Main())
            if (auto* chaser = fl::ComponentOf<EnemyControllerScript>(page->createEnemyLeft)) chaser->HideMesh();
    };
    RunnerHooks::bonusEarned = [](int indexBonus, const std::string& title, int valueBonus) {
        ModulesControllerRun::BonusMissionsChallenge(indexBonus, title, valueBonus);
    };
}

}  // namespace game
