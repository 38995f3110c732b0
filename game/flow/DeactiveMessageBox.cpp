// Dialog root animation hooks and the animated close.
#include "game/flow/DeactiveMessageBox.h"

#include "engine/anim/Animator.h"
#include "game/core/ModulesController.h"

namespace game {

// Hides a dialog, plays its opening sound and starts its closing. CloseDialog only fires the
// trigger when an active animator exists; the root then stays active until the closing animation
// calls DeactiveBox.
void DeactiveMessageBox::DeactiveBox() {
    gameObject().SetActive(false);
}

void DeactiveMessageBox::PlayAudioShow() {
    ModulesController::PlayAudioClipFree(ModulesController::audioShowMessage, false);
}

void DeactiveMessageBox::CloseDialog(fl::GameObject& root) {
    if (auto* animator = root.GetComponent<fl::Animator>(); animator && animator->isActiveAndEnabled())
        animator->SetTrigger("TriClose");
    else
        root.SetActive(false);
}

}  // namespace game
