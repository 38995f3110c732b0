// Spending a head start or a score booster during a run.
#include "game/flow/ButtonItemBuyHandler.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;

// Turns a press of an in-run button into one use of a stocked item. Start hooks ClickButton to the
// Button once; ClickButton picks the stock by codeItem, takes one off, saves it, and then starts
// the item on the runner. When that was the last one, the button plays its closing animation and
// AddForeDown moves higher buttons down to its place.
void ButtonItemBuyHandler::Start() {
    // A second listener would make one press spend two items.
    if (listening_) return;
    if (auto* button = gameObject().GetComponent<fl::ui::Button>()) {
        button->AddListener([this] { ClickButton(); });
        listening_ = true;
    }
}

void ButtonItemBuyHandler::ClickButton() {
    if (MC::statusGame != StatusGame::play) return;
    HeroControllerScript* hero = HeroControllerScript::Main();
    TypeItems item;
    int left;
    // With allowUseHoverbike off, a head start button fails this test and the next one too, so it
    // ends in the final return with its stock untouched.
    if (codeItem == "headStart" && MC::allowUseHoverbike) {
        if (MC::gameGuide == "YES") {
            if (MC::stepGuide != 5) return;  // the tutorial offers the head start at its last step only
            if (hero) hero->AdvanceGuide(5);
        }
        if (MC::totalHeadStart <= 0) return;
        MC::totalHeadStart -= 1;
        // The new count is stored before the item starts, so a run that ends early cannot give the
        // item back.
        ModulesControllerSave::SaveHeadStart();
        item = TypeItems::hoverbike;
        left = MC::totalHeadStart;
    } else if (codeItem == "scoreBooster" && MC::gameGuide != "YES") {
        if (MC::totalScoreBooster <= 0) return;
        MC::totalScoreBooster -= 1;
        ModulesControllerSave::SaveScoreBooster();
        item = TypeItems::scoreBooster;
        left = MC::totalScoreBooster;
    } else {
        return;  // locked under a roof, or held back by the tutorial
    }
    // Reached only from the two branches that set both item and left.
    SetChildText(gameObject(), "Number", std::to_string(left < 1 ? 0 : left));
    if (hero) hero->RunFunctionItem(item, MC::mainCharacter->transform().position().x, true);
    if (left < 1) {
        if (auto* animator = gameObject().GetComponent<fl::Animator>()) animator->SetTrigger("TriClose");
        AddForeDown();
    }
}

void ButtonItemBuyHandler::AddForeDown() {
    fl::GameObject* container = gameObject().parent();
    if (!container) return;
    const fl::Vec3 mine = MC::PlaceInParent(gameObject());
    for (const auto& child : container->children()) {
        auto* other = child->GetComponent<ButtonItemBuyHandler>();
        // Skips children that are not buy buttons, and this button itself, whose codeItem matches.
        if (!other || other->codeItem == codeItem) continue;
        const fl::Vec3 at = MC::PlaceInParent(*child);
        // Only y changes, and only downwards: with this button at y 100, another at 180 moves to
        // 100, while one at 40 stays.
        if (at.y > mine.y) MC::SetPlaceInParent(*child, {at.x, mine.y, at.z});
    }
}

}  // namespace game
