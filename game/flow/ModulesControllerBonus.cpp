// The bonus paid for a completed mission or challenge and for the bonus road's reward boxes.
#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/ModulesControllerSave.h"

namespace game {

using MC = ModulesController;

namespace {

// Coins come in whole hundreds, at least one hundred.
int RoundCoins(int amount) {
    // The minimum is applied before rounding, so small sums never round down to nothing: 40
    // becomes 100. Above it, 349 gives 3.49, then 3, and pays 300.
    if (amount < 100) amount = 100;
    return RoundHalfEven(static_cast<float>(amount) / 100.0f) * 100;
}

// Called after a total with a buy button has changed. Without a main page there are no buttons to
// rebuild.
void RebuildBuyButtons() {
    if (auto* page = PageMainGameController::Main()) page->ReCreateButtonItemBuys();
}

}  // namespace

// Pays and stores first, then shows the panel, so a scene with no panel or an incomplete one still
// pays. The kind also picks the icon further down: the cases here and the order of listIconBonus
// must stay in step.
void ModulesControllerRun::BonusMissionsChallenge(int indexBonus, const std::string& title, int valueBonus) {
    switch (indexBonus) {
        case 0:
            // The parameter itself is overwritten so that the panel shows the sum paid: 349 is
            // shown as "x300".
            valueBonus = RoundCoins(valueBonus);
            MC::AddToTotal(MC::totalCoin, valueBonus);
            ModulesControllerSave::SaveCoin();
            break;
        case 1:
            MC::AddToTotal(MC::totalKey, valueBonus);
            ModulesControllerSave::SaveKey();
            break;
        case 2:
            // Skis, head starts and score boosters pass their own maximum along; coins and keys
            // pass none.
            MC::AddToTotal(MC::totalSkis, valueBonus, MC::maxHoverboard);
            ModulesControllerSave::SaveSkis();
            break;
        case 3:
            MC::AddToTotal(MC::totalHeadStart, valueBonus, MC::maxHeadstart);
            ModulesControllerSave::SaveHeadStart();
            RebuildBuyButtons();
            break;
        case 4:
            MC::AddToTotal(MC::totalScoreBooster, valueBonus, MC::maxScorebooster);
            ModulesControllerSave::SaveScoreBooster();
            RebuildBuyButtons();
            break;
        default:
            break;  // unknown kinds pay nothing
    }
    fl::GameObject* panel = MC::panelBonus.Get();
    if (!panel) return;
    panel->SetActive(true);
    // The panel is read by position: its second child holds the icon, the amount and the title, in
    // that order. Reordering them in the scene breaks this.
    const auto& parts = panel->children();
    if (parts.size() < 2) return;
    const auto& lines = parts[1]->children();
    if (!lines.empty() && indexBonus >= 0 && static_cast<size_t>(indexBonus) < MC::listIconBonus.size())
        if (auto* icon = lines[0]->GetComponent<fl::ui::Image>())
            icon->sprite = MC::listIconBonus[indexBonus];
    if (lines.size() > 1) game::SetText(lines[1].get(), "x" + std::to_string(valueBonus));
    // An empty title switches its line off, otherwise the title of an earlier bonus would stay
    // visible.
    if (lines.size() > 2) {
        lines[2]->SetActive(!title.empty());
        if (!title.empty()) {
            game::SetText(lines[2].get(), title);
            const auto& fonts = AllLanguagesManager::listFontLangA;
            if (auto* text = lines[2]->GetComponent<fl::ui::Text>();
                text && MC::indexLanguage >= 0 && static_cast<size_t>(MC::indexLanguage) < fonts.size())
                text->font = fonts[MC::indexLanguage];
        }
    }
}

}  // namespace game
