// The first-run tutorial: each accepted move of the expected kind advances the guide panel to the
// next instruction; the hoverboard and head-start steps end it.
#include "engine/core/World.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/RunnerHooks.h"

namespace game {

using MC = ModulesController;

namespace {

// Gives null when the panel is gone or has no child of that name, so both callers test the result
// before touching it.
fl::GameObject* GuideChild(const char* name) {
    fl::GameObject* guide = MC::panelGameGuide.Get();
    return guide ? guide->FindChild(name) : nullptr;
}

void TurnArrow(float angleZ) {
    if (fl::GameObject* arrow = GuideChild("ArrowGuide"))
        arrow->transform().SetLocalEulerAngles({0, 0, angleZ});
}

}  // namespace

void HeroControllerScript::PlayGuideText(std::string_view text) {
    if (fl::GameObject* guide = MC::panelGameGuide.Get()) SetChildText(*guide, "TextGuide", text);
}

// Each swipe handler passes the step it can complete: MoveLeft 0, MoveRight 1, MoveUp 2, MoveDown
// 3. A move of another kind, or one made when the guide is off, changes nothing. With stepGuide at
// 2, a swipe up moves it to 3 and shows the swipe-down text with the arrow at 90.
void HeroControllerScript::AdvanceGuide(int stepOnEntry) {
    if (MC::gameGuide != "YES" || MC::stepGuide != stepOnEntry) return;
    MC::stepGuide = stepOnEntry + 1;
    switch (stepOnEntry) {
        case 0:
            PlayGuideText(AllLanguagesManager::Get("playSwipeRight"));
            TurnArrow(180);
            break;
        case 1:
            PlayGuideText(AllLanguagesManager::Get("playSwipeUp"));
            TurnArrow(270);
            break;
        case 2:
            PlayGuideText(AllLanguagesManager::Get("playSwipeDown"));
            TurnArrow(90);
            break;
        case 3:
            PlayGuideText(AllLanguagesManager::Get("playUseHoverboard"));
            if (fl::GameObject* arrow = GuideChild("ArrowGuide")) arrow->SetActive(false);
            break;
        case 4:
            // Without a head start in stock the tutorial ends here. Otherwise it allows the
            // hoverbike and stays on until a call with step 5 closes it.
            if (MC::totalHeadStart <= 0) {
                PlayGuideText(AllLanguagesManager::Get("playBeginMove"));
                EndGuide();
            } else {
                PlayGuideText(AllLanguagesManager::Get("playUseHoverbike"));
                MC::SetAllowHoverbike(true);
                SetChildImageEnabled(MC::panelGameGuide, "IconItemBuy", true);
            }
            break;
        case 5:
            PlayGuideText(AllLanguagesManager::Get("playBeginMove"));
            SetChildImageEnabled(MC::panelGameGuide, "IconItemBuy", false);
            EndGuide();
            break;
        default:
            break;
    }
}

void HeroControllerScript::EndGuide() {
    // From here AdvanceGuide returns at its first test, and the guide no longer locks the outer
    // lanes. The panel keeps its last text until RemoveGuide runs one second later.
    MC::gameGuide = "NO";
    ModulesControllerSave::SaveGameGuide();
    Invoke(&HeroControllerScript::RemoveGuide, 1.0f);
}

void HeroControllerScript::RemoveGuide() {
    if (fl::GameObject* guide = MC::panelGameGuide.Get()) guide->SetActive(false);
    // The hook is optional, and it is called even if the panel no longer exists.
    if (RunnerHooks::guideRemoved) RunnerHooks::guideRemoved();
}

}  // namespace game
