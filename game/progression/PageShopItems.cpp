// The shop page: captions, counters, tabs and the ways out.
#include "game/progression/PageShopItems.h"

#include <string>

#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/EffectUpScoreManager.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/progression/BuyItemController.h"
#include "game/progression/UpgradesController.h"

namespace game {

using MC = ModulesController;
using L = AllLanguagesManager;

// Fills the shop page on entry and routes its buttons. CallStart hides the other overlays, then
// writes captions, counters, upgrade rows and the best score from the shared ModulesController
// totals. ChangeAllLanguage and the two counter updates can also be called alone, to refresh part
// of the page after a change. Play and home both end in LeaveForMenu, while the rank button swaps
// this page for the results page.
void PageShopItems::CallStart() {
    // The menu's and the run's overlays do not stay over the page.
    if (auto* main = PageMainGameController::Main()) {
        SetActive(main->containUIMenu, false);
        SetActive(main->containUIPlay, false);
    }
    ChangeAllLanguage();
    UpdateCoins();
    UpdateKeys();
    // Upgrade rows are reloaded here and not in ChangeAllLanguage, which reloads the single-use
    // rows itself. Rows without the component are skipped.
    for (const auto& row : listUpgradeItems)
        if (auto* upgrades = fl::ComponentOf<UpgradesController>(row)) upgrades->LoadDataNow();
    if (fl::ui::Text* text = textHighScore.Get()) {
        // With an effect component on the text, the score is handed to it to display; otherwise
        // the rounded number is written directly.
        if (auto* effect = text->gameObject().GetComponent<EffectUpScoreManager>())
            effect->StartEffect(MC::totalScore);
        else
            text->text = std::to_string(RoundHalfEven(MC::totalScore));
    }
}

void PageShopItems::ChangeAllLanguage() {
    SetCaption(textBuyItemA, L::Get("shopBuyItem"), false);
    SetCaption(textBuyItemB, L::Get("shopBuyItem"), false);
    SetCaption(textUpgradeA, L::Get("shopUpgrades"), false);
    SetCaption(textUpgradeB, L::Get("shopUpgrades"), false);
    SetCaption(textBuyCoins, L::Get("shopBuyCoin"), false);
    SetCaption(textBuyKeys, L::Get("shopBuyKey"), false);
    SetCaption(textSingleUse, L::Get("shopSingleUse"), false);
    SetCaption(textPlay, L::Get("menuPlay"), false);
    for (const TextRef& caption : textBuy) SetCaption(caption, L::Get("shopButtonBuy"), false);
    // Holds references to the page's own text fields, so a Row is meant to live no longer than the
    // loop below.
    struct Row {
        const TextRef& name;
        const TextRef& note;
        const char* nameKey;
        const char* noteKey;
    };
    for (const Row& row :
         {Row{textHoverboard, textHoverboardNote, "shopHoverboard", "shopDetailHoverboard"},
          Row{textChestBox, textChestBoxNote, "shopChestBox", "shopDetailChestbox"},
          Row{textHeadStart, textHeadStartNote, "shopHeadStart", "shopDetailHeadstart"},
          Row{textScoreBooster, textScoreBoosterNote, "shopScoreBooster", "shopDetailScoreBooster"}}) {
        SetCaption(row.name, L::Get(row.nameKey), false);
        SetCaption(row.note, L::Get(row.noteKey), true);
    }
    // Has no note key, because the notes of all upgrades are put together from one shared phrase
    // and the upgrade's name.
    struct Upgrade {
        const TextRef& name;
        const TextRef& note;
        const char* nameKey;
    };
    for (const Upgrade& row : {Upgrade{textJetpack, textJetpackNote, "shopJetpack"},
                               Upgrade{textSuperSneaker, textSuperSneakerNote, "shopSneaker"},
                               Upgrade{textMagnet, textMagnetNote, "shopCoinMagnet"},
                               Upgrade{textMultiplier, textMultiplierNote, "shop2xMultiplier"},
                               Upgrade{textHoverbike, textHoverbikeNote, "shopHoverbike"},
                               Upgrade{textHoverboardU, textHoverboardUNote, "shopHoverboard"}}) {
        SetCaption(row.name, L::Get(row.nameKey), false);
        // The name is looked up again for the note, so both follow the current language: the
        // jetpack's note is the shared phrase, a space and the jetpack's name.
        SetCaption(row.note, L::Get("shopDetailUpgrades") + " " + L::Get(row.nameKey), true);
    }
    // The rows' notes contain translated words as well as totals, so a language change has to
    // rebuild them too.
    for (const auto& row : listSingleItems)
        if (auto* item = fl::ComponentOf<BuyItemController>(row)) item->LoadDataNow();
}

void PageShopItems::UpdateCoins() {
    MC::SetText(textCoin, std::to_string(RoundHalfEven(static_cast<float>(MC::totalCoin))));
}

void PageShopItems::UpdateKeys() {
    MC::SetText(textKey, std::to_string(RoundHalfEven(static_cast<float>(MC::totalKey))));
}

// One flag drives both panels in opposite directions, so exactly one tab is asked to show after a
// click.
void PageShopItems::ShowPanel(bool items) {
    MC::PlayAudioClipFree(MC::audioButton, false);
    SetActive(panelBuyItem, items);
    SetActive(panelUpgrades, !items);
}

void PageShopItems::ButtonBuyItemClick() {
    ShowPanel(true);
}

void PageShopItems::ButtonUpgradesClick() {
    ShowPanel(false);
}

// The IsInvoking test keeps a second back press from queuing another exit while one is still
// waiting.
void PageShopItems::Update() {
    // After this frame: the back key of this frame must not also reach the menu it leads to.
    if (CommandDown(InputCommand::Back) && !IsInvoking(&PageShopItems::ButtonGoHomeClick))
        Invoke(&PageShopItems::ButtonGoHomeClick, 0.0f);
}

void PageShopItems::LeaveForMenu() {
    ModulesControllerRun::LeavePageForMenu(MC::containShopItem.Get());
}

void PageShopItems::ButtonPlayClick() {
    MC::PlayAudioClipFree(MC::audioTapPlay, false);
    // Set before leaving, so the flag is already in place when the menu comes up.
    // ButtonGoHomeClick leaves it untouched.
    MC::autoTapPlay = true;
    LeaveForMenu();
}

void PageShopItems::ButtonGoHomeClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    LeaveForMenu();
}

void PageShopItems::ButtonRankClick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    fl::GameObject* results = MC::containAchievement.Get();
    // Checked before anything is hidden; hiding the shop first would leave the player with neither
    // page.
    if (!results) return;  // no results page in this scene: the shop stays
    SetActive(MC::containShopItem, false);
    results->SetActive(true);
    // The results page is started by message once it is active, the same way PageOpenMysteryBox
    // hands over to its next page.
    if (fl::GameObject* camera = results->FindChild("MainCamera")) camera->TrySendMessage("CallStart");
}

}  // namespace game
