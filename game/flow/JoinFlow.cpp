// The runner's hooks answered by the run flow.
#include "game/flow/JoinFlow.h"

#include "game/core/ModulesController.h"

#include "engine/core/GameObject.h"
#include "game/chaser/EnemyControllerScript.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/SaveLoadDataController.h"
#include "game/runner/RunnerHooks.h"

namespace game {

namespace {

// Run by the start-up loader once the other settings are read: the stored language, or English.
// No device language is offered, so the first-start check flag stays as stored.
void StartUpLanguageChoice() {
    using MC = ModulesController;
    // An empty result counts as no stored choice and becomes "EN" below.
    std::string stored = SaveLoadDataController::LoadData("SaveSetLanguage", true);
    if (stored.empty()) stored = "EN";
    MC::indexLanguage = AllLanguagesManager::ChooseStartUpLanguage(stored);
    // A negative result means no usable index, so the first language is taken; later code uses
    // indexLanguage as a position in lists.
    if (MC::indexLanguage < 0) MC::indexLanguage = 0;
    // Only the exact text "Null" is replaced by the caption for a nameless player; another stored
    // name stays.
    if (MC::fbName == "Null") MC::fbName = AllLanguagesManager::Get("topNoName");
}

}  // namespace

// Fills the function slots of the registry and the runner, so that they can reach the run flow
// without including it. It has to run before the start-up loader calls startUpLanguageChoice and
// before a run raises its first hook. The hooks look up the main page when they fire, not here, so
// they follow whichever page exists then and do nothing without one.
void JoinFlow() {
    ModulesController::startUpLanguageChoice = StartUpLanguageChoice;
    ModulesController::languageShortCode = [](int index) { return AllLanguagesManager::LanguageShort(index); };
    RunnerHooks::crashPlayedOut = [] { ModulesControllerRun::OfferContinue(); };
    RunnerHooks::leftTheTrack = [] { ModulesControllerRun::HandleGameOver(); };
    RunnerHooks::gameStopped = [] {
        if (auto* page = PageMainGameController::Main()) page->ButtonStopRecord();
    };
    RunnerHooks::guideRemoved = [] {
        if (auto* page = PageMainGameController::Main()) page->ShowMissionsChallenge();
    };
    // Here and in the next two hooks the chaser is looked up anew through the page's
    // createEnemyLeft, so a replaced chaser is picked up and a missing one is skipped.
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
    // Passes its three arguments through unchanged and, unlike the chaser hooks, needs no main
    // page to make its call.
    RunnerHooks::bonusEarned = [](int indexBonus, const std::string& title, int valueBonus) {
        ModulesControllerRun::BonusMissionsChallenge(indexBonus, title, valueBonus);
    };
}

}  // namespace game
