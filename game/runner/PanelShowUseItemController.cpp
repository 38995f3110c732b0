// Timer panels: opening one for a power-up, its countdown and its close.
#include "game/runner/PanelShowUseItemController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameTypes.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;

namespace {

// Keeps one timer panel per power-up kind, counts it down in fixed steps and ends the power-up
// when it closes. SetPanelShowItem creates or renews a panel, Start draws its duration,
// FixedUpdate advances runTimeCool up to totalTime, and a delayed DestroyPanel calls the runner
// and closes the gap in the column. RemovePanel takes the same route by moving the counter to its
// end. A slot number's parity gives the column, so slots in one column differ by two.
void OpenPanel(fl::GameObject& panel) {
    if (auto* animator = panel.GetComponent<fl::Animator>()) {
        // Both triggers are cleared first so that a TriClose left pending by a cancelled close
        // cannot shut the renewed panel.
        animator->ResetTrigger("TriOpen");
        animator->ResetTrigger("TriClose");
        animator->SetTrigger("TriOpen");
    }
}

}  // namespace

void PanelShowUseItemController::SetPanelShowItem(TypeItems item, const fl::AssetRef<fl::ui::Sprite>& icon) {
    fl::GameObject* container = MC::containMesItems.Get();
    if (!container) return;
    std::vector<int> used;
    for (auto& child : container->children()) {
        auto* panel = child->GetComponent<PanelShowUseItemController>();
        if (!panel) continue;
        if (panel->codeItemNow == item) {  // the same power-up again: restart its panel
            OpenPanel(*child);
            panel->ResetTime(MC::GetTimeItemUse(item));
            return;
        }
        used.push_back(panel->numberSlot);
    }
    const int slot = MC::ChoosePanelSlot(used, MC::IsPanelColumnReserved());
    // Odd slots use the right-hand template and even ones the left, so slot 3 opens on the right.
    const fl::GameObject* tmpl = (slot % 2 ? MC::panelShowEatItemsRight : MC::panelShowEatItemsLeft).Get();
    if (!tmpl) return;
    fl::GameObject* copy = fl::World::Current().Instantiate(*tmpl, container);
    MC::SetPlaceInParent(*copy, MC::PanelSlotPosition(slot));
    copy->SetActive(true);  // templates are kept switched off in the scene
    auto* panel = copy->AddComponent<PanelShowUseItemController>();
    panel->numberSlot = slot;
    panel->codeItemNow = item;
    // Stored for Start, which draws the actual duration from this pair.
    panel->timeUseItem = MC::GetTimeItemUse(item);
    if (fl::GameObject* g = copy->FindChild("Icon"))
        if (auto* image = g->GetComponent<fl::ui::Image>()) image->sprite = icon;
    if (fl::GameObject* g = copy->FindChild("RunTime"))
        if (auto* image = g->GetComponent<fl::ui::Image>()) image->fillAmount = 1;
    // UseSkis opens the panel before taking the board from the stock, hence the minus one: with 5
    // boards the panel shows 4. Other kinds show no number.
    if (fl::GameObject* g = copy->FindChild("Number"))
        if (auto* text = g->GetComponent<fl::ui::Text>())
            text->text = item == TypeItems::hoverboard ? std::to_string(MC::totalSkis - 1) : std::string();
    OpenPanel(*copy);
}

void PanelShowUseItemController::Start() {
    // Told to expire before its first step (a crash in the frame the power-up began): it still does.
    const bool expire = expireEarly_;
    // ResetTime clears expireEarly_ and zeroes the counter, so the flag is copied before it and
    // the counter moved to the end after it.
    ResetTime(timeUseItem);
    if (expire) runTimeCool = totalTime;
    if (fl::GameObject* bar = gameObject().FindChild("RunTime"))
        imgProgressBar = bar->GetComponent<fl::ui::Image>();
}

void PanelShowUseItemController::ResetTime(fl::Vec2 newTime) {
    timeUseItem = newTime;
    // A draw of 2.5 gives 2 seconds and 3.5 gives 4.
    const int seconds = RoundHalfEven(fl::Random::Range(newTime.x, newTime.y));
    totalTime = MC::SecondsToTimePerFrame(seconds);
    runTimeCool = 0;
    // Renewed while closing: the close that was under way must not take the fresh panel with it.
    CancelInvoke(&PanelShowUseItemController::DestroyPanel);
    closing_ = false;
    expireEarly_ = false;
}

void PanelShowUseItemController::RemovePanel(bool handleContentInput) {
    handleContent = handleContentInput;
    runTimeCool = totalTime;
    // Before Start has run, the counter set above would be overwritten by ResetTime; this flag
    // carries the request across.
    expireEarly_ = true;
}

void PanelShowUseItemController::FixedUpdate() {
    // Game over skips DestroyPanel, so the runner's power-up is not ended from here and no
    // neighbouring panel is moved.
    if (MC::statusGame == StatusGame::over) {
        fl::World::Current().Destroy(&gameObject());
        return;
    }
    fl::ui::Image* bar = imgProgressBar.Get();
    if (runTimeCool < totalTime) {
        const bool flightPanel = codeItemNow == TypeItems::jetpack || codeItemNow == TypeItems::hoverbike;
        const bool flying = MC::useRocket || MC::useJumper || MC::useCable;
        // Flight panels count on even outside play, while the others pause during a flight or
        // trampoline jump and resume with their remaining time intact.
        if (flightPanel || (!flying && MC::statusGame == StatusGame::play)) ++runTimeCool;
        // With totalTime 200 and runTimeCool 50 the bar is at 0.75; the cast avoids an integer
        // division that would give 0.
        if (bar && totalTime > 0) bar->fillAmount = static_cast<float>(totalTime - runTimeCool) / totalTime;
        return;
    }
    if (bar) bar->fillAmount = 0;
    // Later steps still arrive during the 0.3 second close; without this they would each schedule
    // another DestroyPanel.
    if (closing_) return;
    closing_ = true;
    if (auto* animator = gameObject().GetComponent<fl::Animator>()) animator->SetTrigger("TriClose");
    Invoke(&PanelShowUseItemController::DestroyPanel, 0.3f);
}

// Ends the power-up on the runner, moves the panels above it in the same column down a row, and
// goes.
void PanelShowUseItemController::DestroyPanel() {
    if (auto* hero = handleContent ? fl::ComponentOf<HeroControllerScript>(MC::mainCharacter) : nullptr) {
        switch (codeItemNow) {
            case TypeItems::sneaker:
                hero->RemovePowerItem();
                break;
            case TypeItems::magnet:
                hero->RemoveMagnetItem(true);
                break;
            case TypeItems::xpoint:
                hero->RemoveXPointItem();
                break;
            case TypeItems::hoverboard:
                hero->RemoveSkisItem(true);
                break;
            default:
                break;
        }
    }
    if (fl::GameObject* container = gameObject().parent()) {
        for (auto& child : container->children()) {
            auto* other = child->GetComponent<PanelShowUseItemController>();
            // Closing slot 2 moves 4 to 2 and 6 to 4, while 3 and 5 in the other column stay.
            if (!other || other == this || other->numberSlot % 2 != numberSlot % 2 ||
                other->numberSlot <= numberSlot)
                continue;
            other->numberSlot -= 2;
            MC::SetPlaceInParent(*child, MC::PanelSlotPosition(other->numberSlot));
        }
    }
    fl::World::Current().Destroy(&gameObject());
}

}  // namespace game
