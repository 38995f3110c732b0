// The run operations: back to the menu, a continue, the game over and its page routing, the
// first-game bonus, the win/lose banner and the swipe thresholds.
#include <array>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "game/chaser/EnemyControllerScript.h"
#include "game/core/ModulesController.h"
#include "game/core/PageScript.h"
#include "game/core/UiTexts.h"
#include "game/flow/MessageSaveMeHandler.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/input/SwipeInputController.h"
#include "game/items/HighItemsControllerManager.h"
#include "game/items/ItemInformationHolder.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/runner/HeroControllerScript.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/BarrierInformationHolder.h"
#include "game/track/TerrainController.h"

namespace game {

using MC = ModulesController;

namespace {

void Hide(const fl::Ref<fl::GameObject>& object) {
    if (fl::GameObject* o = object.Get()) o->SetActive(false);
}

void DestroyChildren(const fl::Ref<fl::GameObject>& container) {
    fl::GameObject* c = container.Get();
    if (!c) return;
    for (const auto& child : c->children()) fl::World::Current().Destroy(child.get());
}

// Shared by a fresh run and a continue, so that neither begins with a power-up still marked as in
// use.
void ClearPowerUps() {
    MC::useSkis = MC::usePower = MC::useMagnet = MC::useRocket = MC::useJumper = MC::useXPoint =
        MC::useCable = MC::useBonus = false;
}

}  // namespace

// Reached from the settings slider, possibly with no world or no swipe controller present. The
// value is then simply left in ModulesController.
void ModulesControllerRun::UpdateValueSensitivity() {
    if (!fl::World::HasCurrent()) return;
    if (auto* swipe = fl::World::Current().FindObjectOfType<SwipeInputController>(true))
        swipe->UpdateValueSensitivity();
}

// Puts the shared state of a run back to its start. The run's coins and score are zeroed here
// while the owned totals stay untouched, so KeepRunProgress must have banked them before.
void ModulesControllerRun::ResetGame() {
    MC::speedGame = 0.78f;
    MC::speedAddMoreUse = 1;
    MC::allowUseHoverbike = true;
    MC::distanceEnemy = 1;
    MC::statusGame = StatusGame::menu;
    MC::startBonusRoad = false;
    MC::coinPlayer = 0;
    MC::scorePlayer = 0;
    MC::xPointPlayer = 1;
    MC::numberXpoint = 1;
    ClearPowerUps();
    // Brings the price of a continue back to one key, since HandleReborn derives it from this
    // counter.
    MC::timeSaveMe = 0;
    MC::totalMysteryBox = 0;
    MC::pitchCoin = 0.95f;
    MC::oldTime = 0;
    MC::showScorePlay = MC::runGameOverEffect = MC::getPointFirst = false;
    MC::ResetMissions();
    MC::ResetChallenge();
    for (const auto* panel : {&MC::panelCrackGlass, &MC::panelHighScoreNow, &MC::panelViewEnemy,
                              &MC::panelBonus, &MC::panelBGEffectBonus, &MC::panelTextEffectBonus,
                              &MC::panelTextEffectWinLose, &MC::parentResultOnline})
        Hide(*panel);
    if (MC::gameGuide == "YES") {
        MC::stepGuide = 0;
        if (fl::GameObject* guide = MC::panelGameGuide.Get()) {
            for (const auto& child : guide->children()) child->SetActive(true);
            if (fl::GameObject* arrow = guide->FindChild("ArrowGuide"))
                arrow->transform().SetLocalEulerAngles({0, 0, 0});
            SetChildText(*guide, "TextGuide", AllLanguagesManager::Get("playSwipeLeft"));
            SetChildImageEnabled(MC::panelGameGuide, "IconItemBuy", false);
        }
    }
    DestroyChildren(MC::containButtonBuy);
    DestroyChildren(MC::containMesItems);
    MC::SetText(MC::textXPointPlay, "x" + std::to_string(MC::xPointPlayer));
    if (auto* items = fl::ComponentOf<HighItemsControllerManager>(MC::poolOthers)) items->ResetAllItems();
    MC::startViewOnline = false;
}

// Unlike ResetGame, a continue keeps the coins, score and speed of the run. Raising timeSaveMe
// doubles the next price, so HandleReborn has to work out the current one before it calls this.
void ModulesControllerRun::RebornGame() {
    MC::statusGame = StatusGame::play;
    MC::distanceEnemy = 2;
    MC::speedAddMoreUse = 1;
    ClearPowerUps();
    MC::timeSaveMe += 1;
    Hide(MC::panelCrackGlass);
    MC::runGameOverEffect = false;
    MC::getPointFirst = false;
}

namespace {

// Clears obstacles and pick-ups within `radius` of `centre` (a continue restarts on a clear stretch).
void ClearTheWay(const fl::Vec3& centre, float radius) {
    std::vector<fl::Collider*> found;
    fl::Physics::OverlapSphere(centre, radius, fl::Physics::kAllLayers, found);
    for (fl::Collider* c : found) {
        fl::GameObject& object = c->gameObject();
        if (const auto* holder = object.GetComponent<BarrierInformationHolder>()) {
            // A hit collider may be just one part of an obstacle, so the parent named by its
            // holder is hidden as a whole. Two parts of one obstacle merely hide it twice. Those
            // marked neverDestroy stay.
            fl::GameObject* parent = holder->parentBarrier.Get();
            if (parent && !holder->neverDestroy) {
                if (auto* barrier = parent->GetComponent<BarrierControllerScript>())
                    barrier->startNow = false;
                parent->SetActive(false);
            }
        }
        if (auto* item = object.GetComponent<ItemInformationHolder>()) {
            const TypeItems kind = item->typeItem;
            // Gates and tunnel ends stay in place even inside the radius; other items are reset
            // and then hidden.
            if (kind != TypeItems::nextGate && kind != TypeItems::startTunner &&
                kind != TypeItems::endTunner) {
                item->ResetItem();
                object.SetActive(false);
            }
        }
    }
}

}  // namespace

// A refusal returns before anything is changed, so the caller may offer something else and try
// again. Once the keys are taken the continue goes through, even if the runner, the effect or the
// chaser is missing.
bool ModulesControllerRun::HandleReborn() {
    // The price is 2 to the power of the continues already bought: 1 for none, 8 after three. From
    // 30 on it is the largest int instead, because shifting on would soon overflow.
    const int price = MC::timeSaveMe >= 30 ? std::numeric_limits<int>::max() : 1 << MC::timeSaveMe;
    if (MC::totalKey < price) return false;
    MC::totalKey -= price;
    ModulesControllerSave::SaveKey();
    fl::GameObject* runner = MC::mainCharacter.Get();
    auto* hero = runner ? runner->GetComponent<HeroControllerScript>() : nullptr;
    // Runs before RebornGame, while the power-up flags still tell what was in use. ReStart comes
    // after it, with the flags cleared and the status back to play.
    if (hero) hero->ResetItemUse();
    RebornGame();
    if (hero) hero->ReStart();
    if (auto* effect = fl::ComponentOf<fl::ParticleSystem>(MC::parReborn)) {
        if (runner)
            effect->transform().SetPosition(runner->transform().position());  // rises round the runner
        effect->Play();
    }
    MC::PlayAudioClipFree(MC::audioParReborn, false);
    // The radius grows with the speed, which RebornGame leaves as it was: a rangeReborn of 50, for
    // example, clears 39 at speed 0.78 and 50 at speed 1.
    if (runner) ClearTheWay(runner->transform().position(), MC::rangeReborn * MC::speedGame);
    if (auto* page = PageMainGameController::Main())
        if (auto* chaser = fl::ComponentOf<EnemyControllerScript>(page->createEnemyLeft))
            chaser->ReStart(false);
    if (hero) hero->statusHero = StatusHero::run;
    return true;
}

// Type 0 is a win, any other a loss. This also pays: each call that shows a bonus adds the coins
// to the total and stores them, so it must be called once per result.
void ModulesControllerRun::ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus) {
    fl::GameObject* banner = MC::panelTextEffectWinLose.Get();
    if (!banner) return;
    banner->SetActive(true);
    const auto& lines = banner->children();
    if (!lines.empty()) {
        const bool win = typeMessage == 0;
        SetTextAndColor(
            lines[0].get(),
            win ? AllLanguagesManager::Get("playYouWin") : AllLanguagesManager::Get("playYouLose"),
            win ? fl::Color{0, 1, 0, 1} : fl::Color{1, 0, 0, 1});
    }
    // A bonus needs both a title and a positive sum. Otherwise the second and third lines are
    // hidden, so that nothing from an earlier result remains.
    const bool bonus = !textTitle.empty() && valueBonus > 0;
    for (size_t i = 1; i < 3 && i < lines.size(); ++i) lines[i]->SetActive(bonus);
    if (bonus && lines.size() >= 3) {
        game::SetText(lines[1].get(), textTitle);
        game::SetText(lines[2].get(),
                      "+" + std::to_string(valueBonus) + " " + AllLanguagesManager::Get("playCoins"));
        MC::AddToTotal(MC::totalCoin, valueBonus);
        ModulesControllerSave::SaveCoin();
    }
    if (auto* animator = banner->GetComponent<fl::Animator>()) animator->Play("TextEffectWinLoseRun");
}

void ModulesControllerRun::OpenPage(fl::GameObject* root) {
    if (!root) {
        // A scene without that page: after a moment the run goes back to the menu, so play goes on.
        if (auto* page = PageMainGameController::Main(); page && MC::statusGame == StatusGame::over)
            page->Invoke(&PageMainGameController::BackToMenuAfterRun, 2.0f);
        // The main game container has not been hidden yet at this point, so the screen does not go
        // blank during the wait.
        return;
    }
    Hide(MC::containMainGame);
    root->SetActive(true);
    // Every page starts the same way (results, best score, hero, shop, mystery box...), through
    // what it is to the flow, so pages of the layers above need no hook.
    if (fl::GameObject* camera = root->FindChild("MainCamera"))
        if (auto* page = camera->GetComponent<PageScript>()) page->CallStart();
}

// Undoes OpenPage and then picks the way on: a finished run is reset, a pending automatic start is
// carried out, and otherwise the menu controls come back. The order matters, as a finished run is
// reset even when autoTapPlay is set.
void ModulesControllerRun::LeavePageForMenu(fl::GameObject* root) {
    SetActive(MC::containMainGame, true);
    if (root) root->SetActive(false);
    auto* main = PageMainGameController::Main();
    if (!main) return;
    if (MC::statusGame == StatusGame::over)
        main->ResetGame();
    else if (MC::autoTapPlay)
        main->CheckTapNow();
    else
        SetActive(main->containUIMenu, true);
}

void ModulesControllerRun::OpenPageAfterRun(fl::GameObject* root) {
    // The mystery-box page, say, before the scene has one: the run still ends on its results.
    OpenPage(root ? root : MC::containAchievement.Get());
}

// Banks the run and tells whether it set a new best score; equalling the old best does not count.
// Coins are stored before that early return. The run's coins are not zeroed here, so a second call
// before ResetGame would add them again.
bool ModulesControllerRun::KeepRunProgress() {
    if (auto* page = PageMainGameController::Main())
        if (auto* track = page->gameObject().GetComponent<TerrainController>())
            ModulesControllerSave::UpdateIndexRunTerrain(track->GetPointRunTerrain(), track->listCodeTerrain);
    MC::AddToTotal(MC::totalCoin, MC::coinPlayer);
    ModulesControllerSave::SaveCoin();
    if (MC::scorePlayer <= MC::totalScore) return false;
    MC::totalScore = MC::scorePlayer;
    ModulesControllerSave::SaveScore();
    return true;
}

// A new best score goes first, even if mystery boxes were collected too; then come the boxes, then
// the plain results. KeepRunProgress does the banking as well as the test, so it must run exactly
// once here.
void ModulesControllerRun::HandleGameOver() {
    MC::showScorePlay = true;
    if (KeepRunProgress()) {
        OpenPageAfterRun(MC::containHighScore.Get());
    } else if (MC::totalMysteryBox <= 0) {
        OpenPageAfterRun(MC::containAchievement.Get());
    } else {
        OpenPageAfterRun(MC::containOpenBox.Get());
    }
}

void ModulesControllerRun::ShowBonusFirst() {
    MC::AddToTotal(MC::totalCoin, 5000);
    ModulesControllerSave::SaveCoin();
    bool unlocked = false;
    // The reward is looked up first so that its code is not added to the unlocked list twice.
    for (const auto& code : MC::listSkisUnlock) unlocked = unlocked || code == MC::codeSkisReward;
    if (!unlocked) {
        MC::listSkisUnlock.push_back(MC::codeSkisReward);
        ModulesControllerSave::SaveListSkisUnlock();
    }
    // Set and stored before the dialog opens. From here on EndRunWithoutContinue goes straight to
    // HandleGameOver, so the gift is not paid again.
    MC::bonusFirst = 1;
    ModulesControllerSave::SaveBonusWinFirst();
    if (fl::GameObject* box = MC::bonusFirstBox.Get()) {
        box->SetActive(true);
        if (auto* animator = box->GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
    } else {
        HandleGameOver();  // no dialog in the scene: the bonus is paid and the run ends
    }
}

// The recording is stopped before the checks, so it ends even when no offer follows. The status is
// checked because the run may no longer be over when this is called.
void ModulesControllerRun::OfferContinue() {
    if (auto* page = PageMainGameController::Main()) page->ButtonStopRecord();
    if (MC::startViewOnline || MC::statusGame != StatusGame::over) return;
    auto* box = fl::ComponentOf<MessageSaveMeHandler>(MC::mesSaveMeBox);
    if (!box) {
        EndRunWithoutContinue();  // no continue offer in this scene: the run ends
        return;
    }
    box->gameObject().SetActive(true);
    if (auto* animator = box->gameObject().GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
    box->StartShowMessage();
}

void ModulesControllerRun::EndRunWithoutContinue() {
    if (MC::bonusFirst <= 0)
        ShowBonusFirst();
    else
        HandleGameOver();
}

}  // namespace game
