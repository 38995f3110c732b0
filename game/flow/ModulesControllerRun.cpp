// The registry's run operations: back to the menu, a continue, the game over and its page
// routing, the first-game bonus, the head-start lock and the swipe thresholds.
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
#include "game/core/UiTexts.h"
#include "game/flow/PageAchievement.h"
#include "game/flow/PageHighScore.h"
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

std::vector<fl::AssetRef<fl::GameObject>> MC::listHeroUse;

namespace {

void Hide(const fl::Ref<fl::GameObject>& object) {
    if (fl::GameObject* o = object.Get()) o->SetActive(false);
}

void DestroyChildren(const fl::Ref<fl::GameObject>& container) {
    fl::GameObject* c = container.Get();
    if (!c) return;
    for (const auto& child : c->children()) fl::World::Current().Destroy(child.get());
}

void ClearPowerUps() {
    MC::useSkis = MC::usePower = MC::useMagnet = MC::useRocket = MC::useJumper = MC::useXPoint =
        MC::useCable = MC::useBonus = false;
}

}  // namespace

void MC::UpdateValueSensitivity() {
    if (!fl::World::HasCurrent()) return;
    if (auto* swipe = fl::World::Current().FindObjectOfType<SwipeInputController>(true))
        swipe->UpdateValueSensitivity();
}

void MC::ResetGame() {
    speedGame = 0.78f;
    speedAddMoreUse = 1;
    allowUseHoverbike = true;
    distanceEnemy = 1;
    statusGame = StatusGame::menu;
    startBonusRoad = false;
    coinPlayer = 0;
    scorePlayer = 0;
    xPointPlayer = 1;
    numberXpoint = 1;
    ClearPowerUps();
    timeSaveMe = 0;
    totalMysteryBox = 0;
    pitchCoin = 0.95f;
    oldTime = 0;
    showScorePlay = runGameOverEffect = getPointFirst = false;
    for (const auto* panel :
         {&panelCrackGlass, &panelHighScoreNow, &panelViewEnemy, &panelBonus, &panelBGEffectBonus,
          &panelTextEffectBonus, &panelTextEffectWinLose, &parentResultOnline})
        Hide(*panel);
    if (gameGuide == "YES") {
        stepGuide = 0;
        if (fl::GameObject* guide = panelGameGuide.Get()) {
            for (const auto& child : guide->children()) child->SetActive(true);
            if (fl::GameObject* arrow = guide->FindChild("ArrowGuide"))
                arrow->transform().SetLocalEulerAngles({0, 0, 0});
            SetChildText(*guide, "TextGuide", AllLanguagesManager::Get("playSwipeLeft"));
            SetChildImageEnabled(panelGameGuide, "IconItemBuy", false);
        }
    }
    DestroyChildren(containButtonBuy);
    DestroyChildren(containMesItems);
    SetText(textXPointPlay, "x" + std::to_string(xPointPlayer));
    if (auto* items = fl::ComponentOf<HighItemsControllerManager>(poolOthers)) items->ResetAllItems();
    startViewOnline = false;
}

void MC::RebornGame() {
    statusGame = StatusGame::play;
    distanceEnemy = 2;
    speedAddMoreUse = 1;
    ClearPowerUps();
    timeSaveMe += 1;
    Hide(panelCrackGlass);
    runGameOverEffect = false;
    getPointFirst = false;
}

namespace {

// Clears obstacles and pick-ups within `radius` of `centre` (a continue restarts on a clear stretch).
void ClearTheWay(const fl::Vec3& centre, float radius) {
    std::vector<fl::Collider*> found;
    fl::Physics::OverlapSphere(centre, radius, fl::Physics::kAllLayers, found);
    for (fl::Collider* c : found) {
        fl::GameObject& object = c->gameObject();
        if (const auto* holder = object.GetComponent<BarrierInformationHolder>()) {
            fl::GameObject* parent = holder->parentBarrier.Get();
            if (parent && !holder->neverDestroy) {
                if (auto* barrier = parent->GetComponent<BarrierControllerScript>())
                    barrier->startNow = false;
                parent->SetActive(false);
            }
        }
        if (auto* item = object.GetComponent<ItemInformationHolder>()) {
            const TypeItems kind = item->typeItem;
            if (kind != TypeItems::nextGate && kind != TypeItems::startTunner &&
                kind != TypeItems::endTunner) {
                item->ResetItem();
                object.SetActive(false);
            }
        }
    }
}

}  // namespace

bool MC::HandleReborn() {
    const int price = timeSaveMe >= 30 ? std::numeric_limits<int>::max() : 1 << timeSaveMe;
    if (totalKey < price) return false;
    totalKey -= price;
    ModulesControllerSave::SaveKey();
    fl::GameObject* runner = mainCharacter.Get();
    auto* hero = runner ? runner->GetComponent<HeroControllerScript>() : nullptr;
    if (hero) hero->ResetItemUse();
    RebornGame();
    if (hero) hero->ReStart();
    if (auto* effect = fl::ComponentOf<fl::ParticleSystem>(parReborn)) {
        if (runner) effect->transform().SetPosition(runner->transform().position());  // rises round the runner
        effect->Play();
    }
    PlayAudioClipFree(audioParReborn, false);
    if (runner) ClearTheWay(runner->transform().position(), rangeReborn * speedGame);
    if (auto* page = PageMainGameController::Main())
        if (auto* chaser = fl::ComponentOf<EnemyControllerScript>(page->createEnemyLeft)) chaser->ReStart(false);
    if (hero) hero->statusHero = StatusHero::run;
    return true;
}

void MC::ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus) {
    fl::GameObject* banner = panelTextEffectWinLose.Get();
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
    const bool bonus = !textTitle.empty() && valueBonus > 0;
    for (size_t i = 1; i < 3 && i < lines.size(); ++i) lines[i]->SetActive(bonus);
    if (bonus && lines.size() >= 3) {
        game::SetText(lines[1].get(), textTitle);
        game::SetText(lines[2].get(),
                      "+" + std::to_string(valueBonus) + " " + AllLanguagesManager::Get("playCoins"));
        AddToTotal(totalCoin, valueBonus);
        ModulesControllerSave::SaveCoin();
    }
    if (auto* animator = banner->GetComponent<fl::Animator>()) animator->Play("TextEffectWinLoseRun");
}

void MC::OpenPage(fl::GameObject* root) {
    if (!root) {
        // A scene without that page: after a moment the run goes back to the menu, so play goes on.
        if (auto* page = PageMainGameController::Main(); page && statusGame == StatusGame::over)
            page->Invoke(&PageMainGameController::BackToMenuAfterRun, 2.0f);
        return;
    }
    Hide(containMainGame);
    root->SetActive(true);
    fl::GameObject* camera = root->FindChild("MainCamera");
    if (auto* results = camera ? camera->GetComponent<PageAchievement>() : nullptr) results->CallStart();
    if (auto* best = camera ? camera->GetComponent<PageHighScore>() : nullptr) best->CallStart();
}

void MC::OpenPageAfterRun(fl::GameObject* root) {
    // The mystery-box page, say, before the scene has one: the run still ends on its results.
    OpenPage(root ? root : containAchievement.Get());
}

void MC::HandleGameOver() {
    // The track where the run ended: the menu shows it again and the next run resumes from it.
    if (auto* page = PageMainGameController::Main())
        if (auto* track = page->gameObject().GetComponent<TerrainController>()) {
            const std::array<float, 4> point = track->GetPointRunTerrain();
            ModulesControllerSave::UpdateIndexRunTerrain(point, track->listCodeTerrain);
        }
    showScorePlay = true;
    AddToTotal(totalCoin, coinPlayer);
    ModulesControllerSave::SaveCoin();
    if (scorePlayer > totalScore) {
        totalScore = scorePlayer;
        ModulesControllerSave::SaveScore();
        OpenPageAfterRun(containHighScore.Get());
    } else if (totalMysteryBox <= 0) {
        OpenPageAfterRun(containAchievement.Get());
    } else {
        OpenPageAfterRun(containOpenBox.Get());
    }
}

void MC::ShowBonusFirst() {
    AddToTotal(totalCoin, 5000);
    ModulesControllerSave::SaveCoin();
    bool unlocked = false;
    for (const auto& code : listSkisUnlock) unlocked = unlocked || code == codeSkisReward;
    if (!unlocked) {
        listSkisUnlock.push_back(codeSkisReward);
        ModulesControllerSave::SaveListSkisUnlock();
    }
    bonusFirst = 1;
    ModulesControllerSave::SaveBonusWinFirst();
    if (fl::GameObject* box = bonusFirstBox.Get()) {
        box->SetActive(true);
        if (auto* animator = box->GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
    } else {
        HandleGameOver();  // no dialog in the scene: the bonus is paid and the run ends
    }
}

void MC::EndRunWithoutContinue() {
    if (bonusFirst <= 0)
        ShowBonusFirst();
    else
        HandleGameOver();
}

void MC::SetAllowHoverbike(bool valueSet) {
    if (valueSet == allowUseHoverbike) return;
    allowUseHoverbike = valueSet;
    fl::GameObject* buttons = containButtonBuy.Get();
    if (!buttons) return;
    for (const auto& button : buttons->children()) {
        if (button->name() != "headStart") continue;
        fl::GameObject* lock = button->FindChild("IconLock");
        if (!lock) continue;
        if (auto* image = lock->GetComponent<fl::ui::Image>()) image->SetEnabled(!valueSet);
        for (const auto& child : lock->children()) child->SetActive(!valueSet);
    }
}

void MC::ShowPanelEffectAddPoint(int pointAdd, const glm::vec3& position, fl::GameObject* parent,
                                 float timeDestroy) {
    fl::GameObject* tmpl = panelEffectAddPoint.Get();
    if (!tmpl) return;
    fl::World& world = fl::World::Current();
    fl::GameObject* copy = world.Instantiate(*tmpl, parent);
    copy->SetActive(true);
    copy->transform().SetLocalPosition(position);
    copy->transform().SetLocalRotation(fl::Quat(1, 0, 0, 0));
    SetChildText(*copy, "TextXPoint", "+" + std::to_string(pointAdd));
    world.Destroy(copy, timeDestroy);
}

}  // namespace game
