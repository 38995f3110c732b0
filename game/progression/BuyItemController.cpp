// The owned total on a single-use row.
#include "game/progression/BuyItemController.h"

#include "game/flow/Captions.h"
#include "game/language/AllLanguagesManager.h"
#include "game/progression/ShopPurchases.h"

namespace game {

// Turns a row code into the note the shop row shows: code 3 has no owned count and gets a fixed
// phrase, while other codes get the caption, a space and ShopPurchases' total.
std::string BuyItemController::TotalText(int codeItem) {
    if (codeItem == 3) return AllLanguagesManager::Get("shopUseRight");
    return AllLanguagesManager::Get("shopTotal") + " " + std::to_string(ShopPurchases::TotalOf(codeItem));
}

void BuyItemController::LoadDataNow() {
    SetCaption(textTotal, TotalText(codeItem), true);
}

}  // namespace game
