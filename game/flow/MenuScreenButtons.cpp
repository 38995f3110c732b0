// The menu's buttons, passed on to the main scene's controller.
#include "game/flow/MenuScreenButtons.h"

#include "game/flow/PageMainGameController.h"

namespace game {

// Each handler looks up the controller through Main() at the moment of the press and calls its
// method of the same name; this class keeps no pointer or state between presses. When Main() gives
// null, the press does nothing. No click sound is played and no condition is tested here, so both
// belong in the controller's method. A new button needs three matching parts: the method here, its
// registration in Visit, and the controller's method.
void MenuScreenButtons::ClickPlayGameTap() {
    if (auto* page = PageMainGameController::Main()) page->ClickPlayGameTap();
}

void MenuScreenButtons::ButtonRankingClick() {
    if (auto* page = PageMainGameController::Main()) page->ButtonRankingClick();
}

void MenuScreenButtons::ButtonHeroClick() {
    if (auto* page = PageMainGameController::Main()) page->ButtonHeroClick();
}

void MenuScreenButtons::ButtonShopClick() {
    if (auto* page = PageMainGameController::Main()) page->ButtonShopClick();
}

void MenuScreenButtons::ButtonOnlineClick() {
    if (auto* page = PageMainGameController::Main()) page->ButtonOnlineClick();
}

void MenuScreenButtons::ButtonSkisMenuClick() {
    if (auto* page = PageMainGameController::Main()) page->ButtonSkisMenuClick();
}

void MenuScreenButtons::ButtonKeyMenuClick() {
    if (auto* page = PageMainGameController::Main()) page->ButtonKeyMenuClick();
}

void MenuScreenButtons::ButtonMissionsClick() {
    if (auto* page = PageMainGameController::Main()) page->ButtonMissionsClick();
}

void MenuScreenButtons::ButtonChallengeClick() {
    if (auto* page = PageMainGameController::Main()) page->ButtonChallengeClick();
}

void MenuScreenButtons::ButtonSettingClick() {
    if (auto* page = PageMainGameController::Main()) page->ButtonSettingClick();
}

void MenuScreenButtons::ButtonRateClick() {
    if (auto* page = PageMainGameController::Main()) page->ButtonRateClick();
}

}  // namespace game
