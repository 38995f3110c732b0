// An upgrade purchase and its error line.
#include "game/progression/ButtonUpgradesItem.h"

#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/language/AllLanguagesManager.h"
#include "game/progression/ShopPurchases.h"
#include "game/progression/UpgradesController.h"

namespace game {

using MC = ModulesController;

// Buys an upgrade level through ShopPurchases, then either refreshes the row or shows the reason
// for the refusal. The note and the level bar take turns: ShowError hides the bar and shows the
// note, and ReturnValueTotal swaps them back a second later. Awake keeps the note's colour for
// that return.
void ButtonUpgradesItem::Awake() {
    if (fl::ui::Text* note = textNote.Get()) originColorNote = note->color;
}

void ButtonUpgradesItem::ButtonClick() {
    SetCaption(textNote, "", true);
    MC::PlayAudioClipFree(MC::audioButton, false);
    // The label's text is passed on as the price; without a label, an empty string goes to
    // BuyUpgrade.
    const std::string price = textCost ? textCost->text : std::string();
    const PurchaseResult result = ShopPurchases::BuyUpgrade(codeItem, price);
    if (result == PurchaseResult::nothing) return;
    if (result != PurchaseResult::bought) {
        ShowError(AllLanguagesManager::Get(ShopPurchases::ErrorKey(result)));
        return;
    }
    MC::SetText(textCoin, std::to_string(MC::totalCoin));
    // The row two levels up shows the next price and the longer bar.
    fl::Transform* parent = gameObject().transform().parent();
    fl::Transform* row = parent ? parent->parent() : nullptr;
    // The next tap reads its price from the label again, so the row is reloaded after each
    // purchase. If a parent or the controller is absent, only this reload is skipped; the purchase
    // stands.
    if (auto* upgrades = row ? row->gameObject().GetComponent<UpgradesController>() : nullptr)
        upgrades->LoadDataNow();
}

void ButtonUpgradesItem::ShowError(const std::string& errorData) {
    SetActive(progressBox, false);
    if (fl::ui::Text* note = textNote.Get()) {
        note->gameObject().SetActive(true);
        SetCaption(textNote, errorData, true);
        note->color = colorError;
    }
    // A repeated refusal restarts the second instead of being cut short by the earlier timer.
    CancelInvoke(&ButtonUpgradesItem::ReturnValueTotal);
    Invoke(&ButtonUpgradesItem::ReturnValueTotal, 1.0f);
}

void ButtonUpgradesItem::ReturnValueTotal() {
    SetActive(progressBox, true);
    if (fl::ui::Text* note = textNote.Get()) {
        note->gameObject().SetActive(false);
        note->text.clear();
        note->color = originColorNote;
    }
}

}  // namespace game
