// Results page: what the run brought (or the best score from the menu), the character on show,
// and the buttons back to a new run, home or the shop.
#include "game/flow/PageAchievement.h"

#include <string>

#include "engine/ui/Image.h"
#include "game/core/AdvertReward.h"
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
#include "game/persistence/ModulesControllerSave.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;

void PageAchievement::Awake() {
    if (fl::ui::Button* b = buttonPlay.Get()) b->AddListener([this] { ButtonPlayClick(); });
    if (fl::ui::Button* b = buttonHome.Get()) b->AddListener([this] { ButtonGoHomeClick(); });
    if (fl::ui::Button* b = buttonShop.Get()) b->AddListener([this] { ButtonShopClick(); });
    if (fl::ui::Button* b = doubleCoin.Get()) b->AddListener([this] { DoubleCoins(); });
}

void PageAchievement::ChangeAllLanguage() {
    SetCaption(textPlay, AllLanguagesManager::Get("menuPlay"), false);
    SetCaption(textScore, AllLanguagesManager::Get("topScore"), false);
    SetCaption(textShop, AllLanguagesManager::Get("menuShop"), false);
    SetCaption(textDoubleCoin, AllLanguagesManager::Get("topDoubleCoin"), false);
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
    CancelInvoke(&PageAchievement::BlinkDoubleCoin);
    if (fl::ui::Button* button = doubleCoin.Get()) button->gameObject().SetActive(AdvertReward::CanPay());
    if (afterRun) {
        SetDoubleCoinLook(true, true);
        BlinkDoubleCoin();
    } else {
        SetDoubleCoinLook(true, false);
    }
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

void PageAchievement::SetDoubleCoinLook(bool colourA, bool usable) {
    if (fl::ui::Button* button = doubleCoin.Get()) {
        button->interactable = usable;
        if (auto* image = button->gameObject().GetComponent<fl::ui::Image>())
            image->color = colourA ? colorBlinkCoinA : colorBlinkCoinB;
    }
    if (fl::ui::Text* caption = textDoubleCoin.Get()) caption->color = colourA ? colorBlinkTextA : colorBlinkTextB;
}

void PageAchievement::BlinkDoubleCoin() {
    fl::ui::Button* button = doubleCoin.Get();
    auto* image = button ? button->gameObject().GetComponent<fl::ui::Image>() : nullptr;
    SetDoubleCoinLook(image && image->color != colorBlinkCoinA, true);
    Invoke(&PageAchievement::BlinkDoubleCoin, 0.5f);
}

void PageAchievement::DoubleCoins() {
    fl::ui::Button* button = doubleCoin.Get();
    if (!button || !button->interactable || !AdvertReward::CanPay()) return;
    MC::PlayAudioClipFree(MC::audioButton, false);
    MC::itemBonusViewAds = "DoubleCoins";
    // One request per offer: a second press while the advert runs asks for nothing more.
    CancelInvoke(&PageAchievement::BlinkDoubleCoin);
    SetDoubleCoinLook(true, false);
    fl::Ref<PageAchievement> self = this;
    AdvertReward::Request([self](bool watched) {
        if (PageAchievement* page = self.Get()) page->CallReward(watched);
    });
}

void PageAchievement::CallReward(bool obj) {
    if (!obj || !gameObject().activeInHierarchy() || MC::itemBonusViewAds != "DoubleCoins") return;
    MC::itemBonusViewAds.clear();
    MC::AddToTotal(MC::totalCoin, MC::coinPlayer);  // the run's coins count a second time
    // Stored at once, like every other change of a total: quitting now must not lose them.
    ModulesControllerSave::SaveCoin();
    SetText(textCoin, std::to_string(MC::totalCoin));
    if (fl::ui::Text* text = textHighCoin.Get()) {
        if (auto* effect = text->gameObject().GetComponent<EffectUpScoreManager>())
            effect->StartEffect(2.0f * static_cast<float>(MC::coinPlayer));
        else
            text->text = std::to_string(2 * MC::coinPlayer);
    }
    CancelInvoke(&PageAchievement::BlinkDoubleCoin);
    SetDoubleCoinLook(true, false);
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

void PageAchievement::LeaveForMenu() {
    ModulesControllerRun::LeavePageForMenu(MC::containAchievement.Get());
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
