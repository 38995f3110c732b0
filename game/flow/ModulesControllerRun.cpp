// The registry's run operations: back to the menu, a continue, the game over and its page
// routing, the first-game bonus, the head-start lock and the swipe thresholds.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/core/ModulesController.h"
#include "game/input/SwipeInputController.h"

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
        }
    }
    DestroyChildren(containButtonBuy);
    DestroyChildren(containMesItems);
    if (fl::GameObject* items = poolOthers.Get()) items->SendMessage("ResetAllItems");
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

void MC::OpenPage(fl::GameObject* root) {
    if (!root) return;
    Hide(containMainGame);
    root->SetActive(true);
    if (fl::GameObject* camera = root->FindChild("MainCamera")) camera->SendMessage("CallStart");
}

void MC::HandleGameOver() {
    showScorePlay = true;
    totalCoin += coinPlayer;
    SaveCoin();
    if (scorePlayer > totalScore) {
        totalScore = scorePlayer;
        SaveScore();
        OpenPage(containHighScore.Get());
    } else if (totalMysteryBox <= 0) {
        OpenPage(containAchievement.Get());
    } else {
        OpenPage(containOpenBox.Get());
    }
}

void MC::ShowBonusFirst() {
    totalCoin += 5000;
    SaveCoin();
    bool unlocked = false;
    for (const auto& code : listSkisUnlock) unlocked = unlocked || code == codeSkisReward;
    if (!unlocked) {
        listSkisUnlock.push_back(codeSkisReward);
        SaveListSkisUnlock();
    }
    bonusFirst = 1;
    SaveBonusWinFirst();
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
        for (const auto& child : lock->children()) child->SetActive(!valueSet);
    }
}

}  // namespace game
