// Pause dialog: stop time, resume through the countdown, or leave the run for the menu.
#include "game/flow/MessagePauseGameHandler.h"

#include "engine/time/Time.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/flow/MessageTimeCount.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/core/UiTexts.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"

namespace game {

using MC = ModulesController;

void MessagePauseGameHandler::ShowMessageBox() {
    MC::SetStatusButShareVideo(butShareVideo.Get());
    // No screen recorder on this platform, so no video to share: the button is not offered at all.
    if (fl::GameObject* share = butShareVideo.Get()) share->SetActive(MC::screenRecordAvailable);
    UpdateLanguages();
    fl::Time::SetTimeScale(0);
    shownFrame_ = fl::Time::frameCount();
}

void MessagePauseGameHandler::UpdateLanguages() {
    SetCaption(textSetting, AllLanguagesManager::Get("playSetting"), false);
    SetCaption(textGoHome, AllLanguagesManager::Get("playGoHome"), false);
    SetCaption(textButUpVideo, AllLanguagesManager::Get("menuUpVideo"), false);
}

void MessagePauseGameHandler::Update() {
    // The settings dialog and the language list open over the pause take the back key first.
    if (const auto* page = PageMainGameController::Main())
        for (const auto* box : {&page->mesSetting, &page->listLanguageBox})
            if (const fl::GameObject* o = box->Get(); o && o->activeInHierarchy()) return;
    if (CommandDown(InputCommand::Back) && fl::Time::frameCount() != shownFrame_) ButtonCloseClick();
}

void MessagePauseGameHandler::ButtonCloseClick() {
    fl::GameObject* holder = countTimeResume.Get();
    // A second resume while the closing animation runs would start a second count.
    if (holder && holder->activeSelf()) return;
    DeactiveMessageBox::CloseDialog(gameObject());
    if (holder) {
        holder->SetActive(true);
        if (auto* count = holder->GetComponent<MessageTimeCount>()) {
            count->effectTimeShow = effectCount;
            count->StartCount();
        }
    } else {
        fl::Time::SetTimeScale(1);  // no countdown in this scene: play goes on at once
    }
    MC::PlayAudioClipFree(MC::audioButton, false);
}

void MessagePauseGameHandler::ButtonHomeClick() {
    fl::Time::SetTimeScale(1);
    ModulesControllerRun::KeepRunProgress();
    gameObject().SetActive(false);
    // Home pressed while the dialog still closes after resume: the run is left, so is its count.
    if (fl::GameObject* holder = countTimeResume.Get(); holder && holder->activeSelf()) {
        if (auto* count = holder->GetComponent<MessageTimeCount>())
            count->StopCount();
        else
            holder->SetActive(false);
    }
    MC::autoTapPlay = false;
    if (auto* page = PageMainGameController::Main()) page->ResetGame();
}

}  // namespace game
