// First-game bonus dialog button.
#include "game/flow/MessageBonusFirstHandler.h"

#include "engine/core/GameObject.h"
#include "game/core/ModulesController.h"
#include "game/flow/ModulesControllerRun.h"

namespace game {

using MC = ModulesController;

// Hides the dialog directly, without the closing animation of CloseDialog, before HandleGameOver
// runs, so the dialog is already gone when the game over starts.
void MessageBonusFirstHandler::ButtonCloseBox() {
    gameObject().SetActive(false);
    ModulesControllerRun::HandleGameOver();
    MC::PlayAudioClipFree(MC::audioButton, false);
}

}  // namespace game
