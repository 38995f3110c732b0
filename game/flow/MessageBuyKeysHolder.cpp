// Not-enough-keys dialog: price and keys owned, retry or give up.
#include "game/flow/MessageBuyKeysHolder.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "game/core/ModulesController.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"

namespace game {

using MC = ModulesController;

void MessageBuyKeysHolder::StartShowMessage() {
    auto* page = PageMainGameController::Main();
    if (!page) return;
    constexpr int kMost = std::numeric_limits<int>::max();
    // The price doubles with timeSaveMe: 0 gives 1 key, 3 gives 8.
    const double price = std::pow(2.0, MC::timeSaveMe);
    // At timeSaveMe 31 the price, 2147483648, is one above the largest int, and casting it would
    // be undefined behaviour; from there on the maximum is shown.
    page->UpdateNeedKeys(price >= static_cast<double>(kMost) ? kMost : static_cast<int>(price));
    page->UpdateKeys();
}

void MessageBuyKeysHolder::ButtonApply() {
    gameObject().SetActive(false);
    if (ModulesControllerRun::HandleReborn()) return;  // the continue plays its own effect and sound
    // A second refusal does not reopen this dialog: the run ends just as it does on Cancel.
    ModulesControllerRun::EndRunWithoutContinue();
    MC::PlayAudioClipFree(MC::audioButton, false);
}

void MessageBuyKeysHolder::ButtonCancel() {
    gameObject().SetActive(false);
    ModulesControllerRun::EndRunWithoutContinue();
    MC::PlayAudioClipFree(MC::audioButton, false);
}

}  // namespace game
