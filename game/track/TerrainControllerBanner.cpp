// The bonus-road banner the track raises when a bonus road begins (the track is its only caller).
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/core/ModulesController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/track/TerrainController.h"

namespace game {

using MC = ModulesController;

namespace {

// Switches on the banner object held by ModulesController, writes two translated words in orange
// into its text lines, starts its animation and records the message type. A missing banner ends
// the call early; a missing line, text or animator just skips that part.
void ShowLine(fl::GameObject* line, const char* key) {
    if (!line) return;
    auto* text = line->GetComponent<fl::ui::Text>();
    if (!text) return;
    text->text = AllLanguagesManager::Get(key);
    text->color = fl::Color(1.0f, 0.59f, 0.0f, 1.0f);
}

}  // namespace

void TerrainController::ShowMessageBonusRoad(int typeMessage) {
    fl::GameObject* banner = MC::panelTextEffectBonus.Get();
    if (!banner) return;
    banner->SetActive(true);
    const auto& children = banner->children();
    // The two text lines are children of the banner's second child, hence the size checks before
    // indexing.
    if (children.size() >= 2) {
        const auto& lines = children[1]->children();
        if (lines.size() >= 1) ShowLine(lines[0].get(), "playBonus");
        if (lines.size() >= 2) ShowLine(lines[1].get(), "playRoad");
    }
    if (auto* animator = banner->GetComponent<fl::Animator>()) animator->Play("TextEffectBonusRoadRun");
    MC::oldTypeMessage = typeMessage;
}

}  // namespace game
