// New-best-score page: captions, the count-up, the character's run-in and the way on.
#include "game/flow/PageHighScore.h"

#include "engine/time/Time.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/flow/Captions.h"
#include "game/flow/EffectUpScoreManager.h"
#include "game/flow/HeroDisplay.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/Motion.h"

namespace game {

using MC = ModulesController;

void PageHighScore::Awake() {
    if (fl::ui::Button* tap = buttonTapToContinue.Get()) tap->AddListener([this] { TapToContinue(); });
}

void PageHighScore::ChangeAllLanguage() {
    SetCaption(textTitleHighScore, AllLanguagesManager::Get("otherNewHighScore"), false);
    SetCaption(textTapToContinue, AllLanguagesManager::Get("otherTapContinue"), false);
    SetCaption(textHighScore, "", false);
}

void PageHighScore::CallStart() {
    ChangeAllLanguage();
    MC::PlayAudioClipFree(audioFanfare, false);  // the new best's fanfare
    // The menu's and the run's overlays do not stay over the page.
    if (auto* main = PageMainGameController::Main())
        for (const auto* overlay : {&main->containUIMenu, &main->containUIPlay})
            if (fl::GameObject* o = overlay->Get()) o->SetActive(false);
    if (fl::ui::Text* text = textHighScore.Get())
        if (auto* effect = text->gameObject().GetComponent<EffectUpScoreManager>())
            effect->StartEffect(MC::totalScore);
    stage = HeroStage::InFrontOfCamera();
    heroInView = pointBeginHero;
    ShowHeroDisplay(myHero, MC::containHighScore.Get(), stage.Place(heroInView),
                    stage.heading * fl::QuatFromEuler(angleBeginHero), 1, &HeroControllerScript::aniRunNormal);
}

void PageHighScore::Update() {
    // The character runs in within the camera's view, which keeps drifting as the run's camera
    // settles after a crash: it stays where the page put it on the screen.
    if (fl::GameObject* hero = myHero.Get()) {
        stage = HeroStage::InFrontOfCamera();
        heroInView = MoveTowards(heroInView, pointShowHero, speedMove * fl::Time::deltaTime());
        hero->transform().SetPosition(stage.Place(heroInView));
        hero->transform().SetRotation(stage.heading * fl::QuatFromEuler(angleBeginHero));
    }
    // After this frame: the back key of this frame must not reach the page that comes next.
    if (CommandDown(InputCommand::Back) && !IsInvoking(&PageHighScore::TapToContinue))
        Invoke(&PageHighScore::TapToContinue, 0.0f);
}

void PageHighScore::TapToContinue() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    MovePageOver();
}

void PageHighScore::MovePageOver() {
    if (fl::GameObject* page = MC::containHighScore.Get()) page->SetActive(false);
    ModulesControllerRun::OpenPageAfterRun(MC::totalMysteryBox >= 1 ? MC::containOpenBox.Get()
                                                                    : MC::containAchievement.Get());
}

}  // namespace game
