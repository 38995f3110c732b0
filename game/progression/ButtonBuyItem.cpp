// A single-use purchase and its error note.
#include "game/progression/ButtonBuyItem.h"

#include "engine/core/GameObject.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/language/AllLanguagesManager.h"
#include "game/progression/BuyItemController.h"
#include "game/progression/ShopPurchases.h"

namespace game {

using MC = ModulesController;

// Buys through ShopPurchases and turns its result into what the row shows. A plain purchase
// refreshes the coin counter and the note, a chest switches from the shop to the box page, and a
// refusal puts its text in the note until a timer calls ReturnValueTotal. Awake has to run first,
// because it keeps the note's normal colour, which the refusal path overwrites.
void ButtonBuyItem::Awake() {
    if (fl::ui::Text* note = textNote.Get()) originColorNote = note->color;
}

void ButtonBuyItem::ButtonClick() {
    SetCaption(textNote, "", true);
    MC::PlayAudioClipFree(MC::audioButton, false);
    const std::string price = textCost ? textCost->text : std::string();
    const PurchaseResult result = ShopPurchases::BuySingleUse(codeItem, price);
    switch (result) {
        case PurchaseResult::nothing:
            return;
        case PurchaseResult::bought:
            MC::SetText(textCoin, std::to_string(MC::totalCoin));
            SetCaption(textNote, BuyItemController::TotalText(codeItem), true);
            return;
        case PurchaseResult::openBox: {
            MC::SetText(textCoin, std::to_string(MC::totalCoin));
            // Set before the box page is activated, so code that runs on activation already finds
            // the page name.
            MC::nextPageOpenBox = "ShopItems";
            fl::GameObject* box = MC::containOpenBox.Get();
            if (!box) return;  // no box page in this scene: the box is paid and the shop stays
            box->SetActive(true);
            if (fl::GameObject* shop = MC::containShopItem.Get()) shop->SetActive(false);
            if (fl::GameObject* camera = box->FindChild("MainCamera")) camera->TrySendMessage("CallStart");
            return;
        }
        default:
            break;
    }
    SetCaption(textNote, AllLanguagesManager::Get(ShopPurchases::ErrorKey(result)), true);
    if (fl::ui::Text* note = textNote.Get()) note->color = colorNotCoin;
    // Drops the timer of an earlier refusal so that the newest one gets its full second: with taps
    // at 0 and 0.6 seconds the note returns at 1.6, not at 1.0.
    CancelInvoke(&ButtonBuyItem::ReturnValueTotal);
    Invoke(&ButtonBuyItem::ReturnValueTotal, 1.0f);
}

void ButtonBuyItem::ReturnValueTotal() {
    SetCaption(textNote, BuyItemController::TotalText(codeItem), true);
    if (fl::ui::Text* note = textNote.Get()) note->color = originColorNote;
}

}  // namespace game
