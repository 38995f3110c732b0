// Results page: what the run brought (or the best score from the menu), the character on show,
// and the buttons back to a new run, home or the shop.
#include "game/flow/PageAchievement.h"

#include <string>

#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/EffectUpScoreManager.h"
#include "game/flow/HeroDisplay.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/core/UiTexts.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;

void PageAchievement::Awake() {
    if (fl::ui::Button* b = buttonPlay.Get()) b->AddListener([this] { ButtonPlayClick(); });
    if (fl::ui::Button* b = buttonHome.Get()) b->AddListener([this] { ButtonGoHomeClick(); });
    if (fl::ui::Button* b = buttonShop.Get()) b->AddListener([this] { ButtonShopClick(); });
}

void PageAchievement::ChangeAllLanguage() {
    SetCaption(textPlay, AllLanguagesManager::Get("menuPlay"), false);
    SetCaption(textScore, AllLanguagesManager::Get("topScore"), false);
    SetCaption(textShop, AllLanguagesManager::Get("menuShop"), false);
    for (const TextRef* value : {&textKey, &textCoin, &textHighScore, &textHighCoin})
        SetCaption(*value, "", false);
}

void PageAchievement::CallStart() {
    ChangeAllLanguage();
    // The menu's and the run's overlays do not stay over the page.
    if (auto* main = PageMainGameController::Main()) {
        SetActive(main->containUIMenu, false);
        SetActive(main->containUIPlay, false);
    }
    const bool afterRun = MC::showScorePlay;
    const float score = afterRun ? MC::scorePlayer : MC::totalScore;
    const int coins = afterRun ? MC::coinPlayer : MC::totalCoin;
    SetText(textKey, std::to_string(MC::totalKey));
    SetText(textCoin, std::to_string(MC::totalCoin));
    SetText(textHighCoin, std::to_string(coins));
    if (fl::ui::Text* text = textHighScore.Get()) {
        if (auto* effect = text->gameObject().GetComponent<EffectUpScoreManager>())
            effect->StartEffect(score);
        else
            text->text = std::to_string(RoundHalfEven(score));
    }
    ShowCharacter();
    MC::showScorePlay = false;
}

void PageAchievement::ShowCharacter() {
    // In the camera's view, facing it: stunned after a run, idling otherwise.
    const HeroStage stage = HeroStage::InFrontOfCamera();
    const fl::Quat facing = stage.heading * fl::QuatFromEuler({0, 180, 0});
    if (MC::showScorePlay)
        ShowHeroModel(mainCharacter, MC::containAchievement.Get(), stage.Place(pointShowHero), facing,
                      &HeroControllerScript::modelIdelStun, 2, &HeroControllerScript::aniIdleMenu);
    else
        ShowHeroDisplay(mainCharacter, MC::containAchievement.Get(), stage.Place(pointShowHero), facing, 2,
                        &HeroControllerScript::aniIdleMenu);
    if (fl::GameObject* hero = mainCharacter.Get()) hero->transform().SetLocalScale(scaleShowHero);
}

void PageAchievement::Update() {
    // After this frame: the back key of this frame must not also reach the menu it leads to.
    if (CommandDown(InputCommand::Back) && !IsInvoking(&PageAchievement::ButtonGoHomeClick))
        Invoke(&PageAchievement::ButtonGoHomeClick, 0.0f);
}

// Back to the menu page: after a run through a full reset; from the menu as it was left.
void PageAchievement::LeaveForMenu() {
    SetActive(MC::containMainGame, true);
    SetActive(MC::containAchievement, false);
    auto* main = PageMainGameController::Main();
    if (!main) return;
    if (MC::statusGame == StatusGame::over)
        main->ResetGame();
    else if (MC::autoTapPlay)
        main->CheckTapNow();
    else
        SetActive(main->containUIMenu, true);
}

void PageAchievement::ButtonPlayClick() {
    MC::PlayAudioClipFree(MC::audioTapPlay, false);
    MC::autoTapPlay = true;
    LeaveForMenu();
}

void PageAchievement::ButtonGoHomeClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    LeaveForMenu();
}

void PageAchievement::ButtonShopClick() {
    fl::GameObject* shop = MC::containShopItem.Get();
    if (!shop) return;  // no shop page in this scene: the results stay
    MC::PlayAudioClipFree(MC::audioButton, false);
    SetActive(MC::containAchievement, false);
    ModulesControllerRun::OpenPage(shop);
}

}  // namespace game
