// Main controller: scene start, the per-frame step (pause, back key, intro walk) and the return
// to the menu.
#include "game/flow/PageMainGameController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/camera/CameraControllerScript.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/input/KeyBindings.h"
#include "game/input/SwipeInputController.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;

PageMainGameController* PageMainGameController::Main() {
    return fl::ComponentOf<PageMainGameController>(MC::mainPage);
}

HeroControllerScript* PageMainGameController::Runner() const {
    return HeroControllerScript::Main();
}

void PageMainGameController::Awake() {
    HandOverToRegistry();
    BindControls();
    ChangeAllLanguage();
}

void PageMainGameController::BindControls() {
    if (fl::ui::Button* tap = buttonTapToPlay.Get()) tap->AddListener([this] { ClickPlayGame(true); });
    if (fl::GameObject* pause = buttonPause.Get())
        if (auto* button = pause->GetComponent<fl::ui::Button>())
            button->AddListener([this] { ButtonPauseGameClick(); });
    // The touch area's press, hold and release go to the swipe recognition on this object.
    if (fl::ui::TouchArea* area = touchArea.Get()) {
        if (auto* swipe = gameObject().GetComponent<SwipeInputController>()) {
            const fl::Ref<SwipeInputController> to(swipe);
            area->AddListener({[to] { if (auto* s = to.Get()) s->InputButtonDownAtPointer(); },
                               [to] { if (auto* s = to.Get()) s->InputButtonStayAtPointer(); },
                               [to] { if (auto* s = to.Get()) s->InputButtonUp(); }});
            swipe->readPointers = false;
        }
    }
}

void PageMainGameController::HandOverToRegistry() {
    MC::mainPage = &gameObject();
    MC::containMainGame = containMainGame;
    MC::containHeroConstruct = containHeroConstruct;
    MC::containAchievement = containAchievement;
    MC::containShopItem = containShopItem;
    MC::containHighScore = containHighScore;
    MC::containOpenBox = containOpenBox;
    MC::containMesItems = containMesItems;
    MC::containButtonBuy = containButtonBuy;
    MC::containEffectAddPoint = containEffectAddPoint;
    MC::panelShowEatItemsLeft = panelShowEatItemsLeft;
    MC::panelShowEatItemsRight = panelShowEatItemsRight;
    MC::panelEffectAddPoint = panelEffectAddPoint;
    MC::panelHighScoreNow = panelHighScoreNow;
    MC::panelViewEnemy = panelViewEnemy;
    MC::panelGameGuide = panelGameGuide;
    MC::panelMissions = panelMissions;
    MC::panelChallenge = panelChallenge;
    MC::panelBonus = panelBonus;
    MC::panelCrackGlass = panelCrackGlass;
    MC::panelBGEffectBonus = panelBGEffectBonus;
    MC::panelTextEffectBonus = panelTextEffectBonus;
    MC::panelTextEffectWinLose = panelTextEffectWinLose;
    MC::panelFakeCity = panelFakeCity;
    MC::parSpeedFly = parSpeedFly;
    MC::parReborn = parReborn;
    MC::parSkisCollider = parSkisCollider;
    MC::mesSaveMeBox = mesSaveMeBox;
    MC::mesNotEnoughKey = mesNotEnoughKey;
    MC::bonusFirstBox = bonusFirstBox;
    MC::resultOnlineBox = resultOnlineBox;
    MC::parentResultOnline = parentResultOnline;
    MC::itemShoeLeft = itemShoeLeft;
    MC::itemShoeRight = itemShoeRight;
    MC::itemMagnet = itemMagnet;
    MC::itemRocket = itemRocket;
    MC::itemCable = itemCable;
    MC::textCoinPlay = textCoinPlay;
    MC::textScorePlay = textScorePlay;
    MC::textXPointPlay = textXPointPlay;
    MC::textHighScore = textHighScore;
    // Until the character list holder supplies them, the scene's own templates are the list.
    if (MC::listHeroUse.empty()) MC::listHeroUse = listHeroUse;
}

void PageMainGameController::Start() {
    InvokeRepeating(&PageMainGameController::EffectAddSkisKeys, 2.0f, 2.0f);
    ResetGame();
}

void PageMainGameController::Update() {
    if (fl::Time::timeScale() == 0) {
        // A finger held through a pause must not swipe afterwards.
        if (auto* swipe = gameObject().GetComponent<SwipeInputController>()) swipe->CancelPress();
        return;
    }
    HandleBackKey();
    if (mesAniStart) RunIntroWalk();
}

void PageMainGameController::HandleBackKey() {
    if (!CommandDown(InputCommand::Back) || !CheckNoMessageShow()) return;
    // A page in the menu's place (characters, shop...) takes the back key itself.
    if (fl::GameObject* menu = containMainGame.Get(); menu && !menu->activeSelf()) return;
    if (MC::statusGame == StatusGame::play)
        ButtonPauseGameClick();
    else if (MC::statusGame == StatusGame::menu)
        ButtonSettingClick();
}

void PageMainGameController::FireTrigger(const char* trigger) {
    if (auto* animator = gameObject().GetComponent<fl::Animator>()) animator->SetTrigger(trigger);
}

void PageMainGameController::BackToMenuAfterRun() {
    if (MC::statusGame == StatusGame::over) ResetGame();
}

void PageMainGameController::ResetGame() {
    CancelInvoke(&PageMainGameController::BackToMenuAfterRun);
    // The rival lookup of the run being left: the next run starts its own, with all its retries.
    CancelInvoke(&PageMainGameController::CheckAvatarEnemy);
    Runtime = 0;
    mesAniStart = false;  // an intro walk under way belongs to the run that is being left
    if (auto* speedLines = fl::ComponentOf<fl::ParticleSystem>(MC::parSpeedFly)) speedLines->Stop();
    ButtonStopRecord();
    SetActive(rateBox, false);
    SetActive(containUIMenu, true);
    SetActive(containUIPlay, false);
    MC::PlayAudioClipLoop(MC::audioBackgrond, gameObject());
    if (auto* animator = gameObject().GetComponent<fl::Animator>()) {
        animator->SetEnabled(true);
        animator->SetTrigger("TriReset");
    }
    SetActive(containMainGame, true);
    for (const Obj* page :
         {&containHeroConstruct, &containAchievement, &containShopItem, &containHighScore, &containOpenBox})
        SetActive(*page, false);
    UpdateMenuTotals();
    ModulesControllerRun::ResetGame();
    ResetTrack();
    if (auto* cam = gameObject().GetComponent<CameraControllerScript>()) cam->CallStart();
    CreateCharacters();
    menuSetUp_ = true;
    CheckTapNow();
}

void PageMainGameController::CheckTapNow() {
    if (MC::autoTapPlay) {
        MC::autoTapPlay = false;
        ClickPlayGame(false);
        return;
    }
    if (MC::totalUseGame > 2 && MC::clickRate == 0) Invoke(&PageMainGameController::ShowRateBox, 1.0f);
}

void PageMainGameController::ClickPlayGame(bool playAudio) {
    if (playAudio) MC::PlayAudioClipFree(MC::audioTapPlay, false);
    if (!menuSetUp_) {
        // A tap that lands before the menu is set up (the scene's first frame: input comes before the
        // controller starts) would be undone by that set-up, menu and all; it starts the run as soon
        // as the menu is there instead.
        MC::autoTapPlay = true;
        return;
    }
    MC::PlayAudioClipFree(MC::audioPoStart, false);
    SetActive(rateBox, false);
    SetActive(containUIMenu, false);
    auto* animator = gameObject().GetComponent<fl::Animator>();
    if (animator && animator->enabled()) {
        animator->SetTrigger("TriPlay");  // the transition calls StartMainGame when it ends
    } else {
        StartMainGame();
    }
}

void PageMainGameController::StartMainGame() {
    if (MC::statusGame != StatusGame::menu) return;
    MC::statusGame = StatusGame::start;
    SetupCharacterStart();
}

}  // namespace game
