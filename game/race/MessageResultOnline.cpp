// The online result box's button.
#include "game/race/MessageResultOnline.h"

#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/language/AllLanguagesManager.h"

namespace game {

using MC = ModulesController;

// Labels the result box's button and, on a click, stores the run's progress, hides the box and
// resets the main page.
void MessageResultOnline::UpdateLanguages() {
    SetCaption(textButOkay, AllLanguagesManager::Get("playBonusButton"), false);
}

void MessageResultOnline::ButtonOkayClick() {
    ModulesControllerRun::KeepRunProgress();
    gameObject().SetActive(false);
    // BeginRun sets this to true so that its reset goes straight into a run; false leaves the
    // player in the menu.
    MC::autoTapPlay = false;
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (auto* page = PageMainGameController::Main()) page->ResetGame();
}

}  // namespace game
