// Main controller: the runner, chaser and police car of each run, the intro walk into play and
// the in-run panels that open with play.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/chaser/EnemyControllerScript.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/flow/ButtonItemBuyHandler.h"
#include "game/flow/HeroDisplay.h"
#include "game/flow/PageMainGameController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/Motion.h"
#include "game/runner/ShadowFixed.h"
#include "game/track/TerrainController.h"

namespace game {

using MC = ModulesController;

void PageMainGameController::CreateCharacters() {
    fl::World& world = fl::World::Current();
    const float terrain = MC::pointHeroTerrain;
    if (fl::GameObject* cam = parentCam.Get()) cam->transform().SetPosition({0, terrain, 0});
    if (fl::GameObject* old = MC::mainCharacter.Get()) {
        if (auto* shadow = old->GetComponent<ShadowFixed>()) shadow->RemoveShadow();
        // Out of sight now: it goes at the frame's end, and the frame would draw it beside the new one.
        old->SetActive(false);
        world.Destroy(old);
        MC::mainCharacter.Reset();
    }
    // A stored code the catalogue does not have (a damaged store, a character since withdrawn) runs
    // with the first character rather than with none.
    const fl::GameObject* tmpl = FindHeroTemplate(MC::codeHeroUse);
    if (!tmpl && !MC::listHeroUse.empty()) tmpl = MC::listHeroUse.front().get();
    if (tmpl) {
        fl::GameObject* runner =
            world.Instantiate(*tmpl, {0, terrain + 0.3f, 0}, fl::Quat(1, 0, 0, 0), containMainGame.Get());
        MC::mainCharacter = runner;
        if (auto* hero = runner->GetComponent<HeroControllerScript>()) {
            // The chosen board is the one it rides (its own stays for a code the catalogue lacks).
            if (const fl::AssetRef<fl::GameObject>* board = FindSkisTemplate(MC::codeSkisUse)) hero->mySkis = *board;
            hero->CallAniMenu(hero->aniActionMenu, 1, true);
        }
    }
    CancelInvoke(&PageMainGameController::HideCarPolice);
    if (policeCar) {
        if (fl::GameObject* old = carPolice.Get()) world.Destroy(old);
        // The car is parked on the street: it stands on the first piece of the track and goes back
        // with it once the run is under way.
        fl::GameObject* street = containMainGame.Get();
        if (auto* track = gameObject().GetComponent<TerrainController>();
            track && !track->listShowTerrain.empty() && track->listShowTerrain.front())
            street = track->listShowTerrain.front().Get();
        carPolice = world.Instantiate(*policeCar, pointPoliceCar + fl::Vec3(0, terrain, 0),
                                      fl::Quat(1, 0, 0, 0), street);
    }
    if (fl::GameObject* old = createEnemyLeft.Get()) world.Destroy(old);
    createEnemyLeft.Reset();
    if (enemyLeft)
        createEnemyLeft = world.Instantiate(*enemyLeft, pointStartEnemyLeft + fl::Vec3(0, terrain, 0),
                                            fl::Quat(1, 0, 0, 0), containMainGame.Get());
}

void PageMainGameController::SetupCharacterStart() {
    MC::PlayAudioClipFree(MC::audioSurprise, false);
    HeroControllerScript* hero = Runner();
    fl::GameObject* runner = MC::mainCharacter.Get();
    if (runner) {
        pointHeroTarget = runner->transform().position();
        fl::Vec3 from = pointHeroTarget;
        if (hero && hero->pointShowHero) from = hero->pointShowHero->transform().position();
        runner->transform().SetPosition({from.x, MC::pointHeroTerrain, from.z});
    }
    timeAniStart = 0;
    if (hero) {
        for (const auto& decoration : hero->listObjectHide) SetActive(decoration, false);
        timeAniStart = hero->CallAniMenu(hero->aniOhNoMenu, 1, false);
    }
    runTimeAniStart = 0;
    mesAniStart = true;
    if (fl::GameObject* chaser = createEnemyLeft.Get()) {
        pointEnemyLeftTarget = chaser->transform().position();
        if (auto* officer = chaser->GetComponent<EnemyControllerScript>()) {
            officer->CallAniMenu(officer->aniRun, 1);
            pointEnemyLeftTarget = officer->GetPointNear();
        }
    }
    Invoke(&PageMainGameController::HideCarPolice, 5.0f);
}

void PageMainGameController::RunIntroWalk() {
    if (runTimeAniStart >= timeAniStart) {
        FinishIntroWalk();
        return;
    }
    const float dt = fl::Time::deltaTime();
    const float step = 7.5f * dt;
    if (fl::GameObject* runner = MC::mainCharacter.Get())
        runner->transform().SetPosition(MoveTowards(runner->transform().position(), pointHeroTarget, step));
    if (fl::GameObject* chaser = createEnemyLeft.Get())
        chaser->transform().SetPosition(
            MoveTowards(chaser->transform().position(), pointEnemyLeftTarget, step));
    runTimeAniStart += dt;
}

void PageMainGameController::FinishIntroWalk() {
    mesAniStart = false;
    // The run was stopped while the runner walked in (a race decided before its start): it stays.
    if (MC::statusGame != StatusGame::start) return;
    if (fl::GameObject* runner = MC::mainCharacter.Get()) runner->transform().SetPosition(pointHeroTarget);
    MC::statusGame = StatusGame::play;
    SetActive(containUIPlay, true);
    if (auto* pause = fl::ComponentOf<fl::ui::Button>(buttonPause))
        pause->interactable = !MC::startViewOnline;
    CreateButtonItemBuys();
    SetupCharacterPlay();
    Invoke(&PageMainGameController::CheckAvatarEnemy, 1.0f);
    SetActive(MC::panelMissions, false);
    SetActive(MC::panelChallenge, false);
    if (MC::gameGuide != "YES") {
        ShowMissionsChallenge();
    } else if (MC::startViewOnline) {
        MC::gameGuide = "NO";  // for this launch only, not stored
    } else {
        MC::SetAllowHoverbike(false);
        ShowGuideStart();
        MC::distanceEnemy = 2;
    }
}

void PageMainGameController::SetupCharacterPlay() {
    if (HeroControllerScript* hero = Runner()) {
        hero->SetupShowMenu(0);
        hero->ReStart();
    }
    if (auto* chaser = fl::ComponentOf<EnemyControllerScript>(createEnemyLeft)) chaser->ReStart(false);
}

void PageMainGameController::HideCarPolice() {
    SetActive(carPolice, false);
}

void PageMainGameController::CreateButtonItemBuys() {
    const int h = MC::totalHeadStart, b = MC::totalScoreBooster;
    if (h > 0) {
        CallButtonItemBuy(0, 0, MC::iconHeadStart, h, "headStart");
        if (b > 0) CallButtonItemBuy(0, 120, MC::iconScoreBooster, b, "scoreBooster");
    } else if (b > 0) {
        CallButtonItemBuy(0, 0, MC::iconScoreBooster, b, "scoreBooster");
    }
    MC::SetAllowHoverbike(false);
}

void PageMainGameController::ReCreateButtonItemBuys() {
    if (fl::GameObject* container = MC::containButtonBuy.Get())
        for (const auto& child : container->children()) fl::World::Current().Destroy(child.get());
    CreateButtonItemBuys();
}

void PageMainGameController::CallButtonItemBuy(float pointX, float pointY,
                                               const fl::AssetRef<fl::ui::Sprite>& iconButton, int totalTime,
                                               const std::string& codeItem) {
    fl::GameObject* tmpl = panelShowBuyItems.Get();
    fl::GameObject* container = MC::containButtonBuy.Get();
    if (!tmpl || !container) return;
    fl::GameObject* button = fl::World::Current().Instantiate(*tmpl, container);
    button->SetActive(true);
    // The copy is named after its item so the head-start lock finds it.
    button->SetName(codeItem);
    auto* handler = button->GetComponent<ButtonItemBuyHandler>();
    if (!handler) handler = button->AddComponent<ButtonItemBuyHandler>();
    handler->codeItem = codeItem;
    MC::SetPlaceInParent(*button, {pointX, pointY, 0});
    if (fl::GameObject* icon = button->FindChild("Icon"))
        if (auto* image = icon->GetComponent<fl::ui::Image>()) image->sprite = iconButton;
    SetChildText(*button, "Number", std::to_string(totalTime));
    // Only the head start is ever locked (under a roof); the template's padlock showed on every
    // copy, the score booster's too, though it works.
    if (fl::GameObject* lock = button->FindChild("IconLock")) {
        const bool locked = codeItem == "headStart" && !MC::allowUseHoverbike;
        if (auto* image = lock->GetComponent<fl::ui::Image>()) image->SetEnabled(locked);
        for (const auto& child : lock->children()) child->SetActive(locked);
    }
    if (auto* animator = button->GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
}

void PageMainGameController::CheckAvatarEnemy() {
    if (MC::fbHighScore.empty()) {
        ++Runtime;
        if (Runtime <= maxTime) {
            Invoke(&PageMainGameController::CheckAvatarEnemy, 1.0f);
            return;
        }
    }
    Runtime = 0;
    UpdateAvatarEnemy();
}

void PageMainGameController::UpdateAvatarEnemy() {
    if (MC::startViewOnline) {
        SetActive(MC::panelViewEnemy, true);
    } else {
        SetActive(MC::panelHighScoreNow, true);
    }
    MC::totalScoreNow = MC::totalScore;
    SetText(textHighScore, AllLanguagesManager::Get("playHighScore"));
}

void PageMainGameController::ShowMissionsChallenge() {
    if (!MC::dataMissionsUse.empty()) {
        MC::UpdateValueMissions();
        SetActive(MC::panelMissions, true);
    }
    if (!MC::dataChallengeUse.empty()) {
        MC::UpdateValueChallenge();
        SetActive(MC::panelChallenge, true);
        Invoke(&PageMainGameController::AudoHideChallenge, 2.0f);
    }
}

void PageMainGameController::AudoHideChallenge() {
    SetActive(MC::panelChallenge, false);
}

}  // namespace game
