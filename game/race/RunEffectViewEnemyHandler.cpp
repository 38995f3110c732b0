// The rival view, the verdict with its win-streak bonus, and the hand-over to the online result box.
#include "game/race/RunEffectViewEnemyHandler.h"

#include "engine/core/World.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;

WinStreakBonus WinStreakBonusFor(int newTotalWin, int bonusWin) {
    // Each tier's own coins; reaching a tier pays it and every lower tier not paid yet.
    static constexpr int kTierCoins[] = {0, 1000, 5000, 10000};
    static constexpr int kTierWins[] = {0, 3, 10, 30};
    int tier = 0;
    for (int t = 3; t >= 1; --t)
        if (newTotalWin >= kTierWins[t]) {
            tier = t;
            break;
        }
    WinStreakBonus bonus;
    if (tier <= bonusWin) return bonus;
    for (int t = bonusWin + 1; t <= tier; ++t) bonus.coins += kTierCoins[t];
    bonus.tier = tier;
    bonus.times = kTierWins[tier];
    return bonus;
}

RunEffectViewEnemyHandler* RunEffectViewEnemyHandler::Main() {
    return fl::ComponentOf<RunEffectViewEnemyHandler>(MC::panelViewEnemy);
}

void RunEffectViewEnemyHandler::OnEnable() {
    if (!reset_) ResetView();
}

void RunEffectViewEnemyHandler::ResetView() {
    reset_ = true;
    if (fl::ui::Image* avatar = avatarEnemy.Get())
        avatar->sprite = MC::fbEnemyAvatar ? MC::fbEnemyAvatar : MC::iconAvatarNull;
    if (fl::Animator* animator = myAni.Get()) {
        animator->ResetTrigger("TriWin");
        animator->ResetTrigger("TriLose");
        animator->SetTrigger("TriClose");
    }
    if (fl::ui::Image* check = imageCheck.Get()) check->sprite = {};
    SetActive(imageLoading, true);
    SetText(textMessage, "");
    statusRun = false;
}

void RunEffectViewEnemyHandler::ShowRival(const std::string& name, long long score) {
    SetText(textNameEnemy, name);
    SetText(textScoreEnemy, std::to_string(score));
    SetActive(imageLoading, false);
}

void RunEffectViewEnemyHandler::StartView(bool gameWin) {
    if (statusRun) return;
    // A verdict before the panel came up (a crash in the first seconds): the panel shows it.
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    statusRun = true;
    fl::Animator* animator = myAni.Get();
    // The race's win, loss or fail is counted by the server that decided it (its race list); the
    // game keeps its own streak count and bonus, not a second copy of the race for its score post.
    if (gameWin) {
        if (animator) animator->SetTrigger("TriWin");
        if (fl::ui::Text* text = textMessage.Get()) {
            text->text = "YOU\nWIN";
            text->color = colorWin;
        }
        mesWin = true;
        bonusCoins = 0;
        stringTitle.clear();
        if (MC::totalWin < 100) {
            MC::totalWin += 1;
            const WinStreakBonus bonus = WinStreakBonusFor(MC::totalWin, MC::bonusWin);
            if (bonus.coins > 0) {
                bonusCoins = bonus.coins;
                MC::bonusWin = bonus.tier;
                stringTitle = AllLanguagesManager::Get("playWinXTimes");
                if (const auto at = stringTitle.find('?'); at != std::string::npos)
                    stringTitle.replace(at, 1, std::to_string(bonus.times));
            }
            ModulesControllerSave::SaveBonusWinFirst();
        }
    } else {
        if (animator) animator->SetTrigger("TriLose");
        if (fl::ui::Text* text = textMessage.Get()) {
            text->text = "YOU\nLOSE";
            text->color = colorLose;
        }
        mesWin = false;
    }
    SetActive(imageLoading, false);
    MC::PlayAudioClipFree(audioEffect, false);
    // The verdict's animation is scene content; the box follows after its length in any case.
    Invoke(&RunEffectViewEnemyHandler::HideEffect, timeShowVerdict);
}

void RunEffectViewEnemyHandler::HideEffect() {
    reset_ = false;
    gameObject().SetActive(false);
    SetActive(MC::panelHighScoreNow, true);
    auto* page = PageMainGameController::Main();
    HeroControllerScript* hero = HeroControllerScript::Main();
    if (mesWin && hero) hero->SetStopGame();
    if (page) SetActive(page->containUIPlay, false);
    if (mesWin)
        ModulesControllerRun::ShowMessageWinLose(0, stringTitle, bonusCoins);
    else
        ModulesControllerRun::ShowMessageWinLose(1, "", 0);
    if (fl::GameObject* old = modelResultOnline.Get()) fl::World::Current().Destroy(old);
    modelResultOnline = {};
    fl::GameObject* parent = MC::parentResultOnline.Get();
    if (hero && parent) {
        const fl::AssetRef<fl::GameObject>& pose = mesWin ? hero->modelIdelWin : hero->modelIdelLose;
        if (pose) {
            fl::GameObject* copy = fl::World::Current().Instantiate(*pose, parent);
            copy->transform().SetLocalPosition({0, 0, 0});
            copy->transform().SetLocalEulerAngles({0, 0, 0});
            copy->transform().SetLocalScale({1, 1, 1});
            modelResultOnline = copy;
        }
    }
    if (parent) parent->TrySendMessage("SetWinLose", mesWin);  // the backdrop takes its colours
    SetActive(MC::parentResultOnline, true);
    if (fl::GameObject* box = MC::resultOnlineBox.Get()) {
        box->SetActive(true);
        if (auto* animator = box->GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
        box->TrySendMessage("UpdateLanguages");
    }
    MC::startViewOnline = false;
}

}  // namespace game
