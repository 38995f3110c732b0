// The next level's price and the level bar of an upgrade row.
#include "game/progression/UpgradesController.h"

#include "engine/core/GameObject.h"
#include "game/core/ModulesController.h"
#include "game/progression/ShopPurchases.h"

namespace game {

using MC = ModulesController;

// Draws the price and the bar once at startup, and hides the note line until something else shows
// an error there.
void UpgradesController::Start() {
    LoadDataNow();
    if (fl::ui::Text* note = textNote.Get()) note->gameObject().SetActive(false);
}

// Can run again after the level changes; a codeItem outside 0 to 5 has no level and leaves the row
// untouched.
void UpgradesController::LoadDataNow() {
    const int* level = ShopPurchases::LevelOf(codeItem);
    if (!level) return;
    MC::SetText(textCost, std::to_string(ShopPurchases::UpgradePrice(*level, maxCost)));
    // Both casts matter: dividing the integers would give 0 at every level below the top.
    if (fl::ui::Image* bar = progressBox.Get())
        bar->fillAmount = static_cast<float>(*level) / static_cast<float>(MC::maxLevelItem);
}

}  // namespace game
