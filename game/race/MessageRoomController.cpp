// The room dialog: competitor, kick and start for the host, leaving.
#include "game/race/MessageRoomController.h"

#include "engine/ui/Image.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/flow/Captions.h"
#include "game/flow/DeactiveMessageBox.h"
#include "game/flow/PageMainGameController.h"
#include "game/input/KeyBindings.h"
#include "game/language/AllLanguagesManager.h"
#include "game/race/MessageNetworkController.h"
#include "game/race/OnlineRaceController.h"
#include "game/race/RaceDialogs.h"

namespace game {

using MC = ModulesController;

// Shows the room from the shared player list and the isHost and nameRoom fields, and passes the
// buttons on to OnlineRaceController. On a room update the race controller writes the list and the
// fields first, calls CallStart if the box was hidden, then UpdateStatus. Kick and start only send
// a request: the dialog itself changes when the controller calls back.
void MessageRoomController::CallStart() {
    ResetDefault();
    SetCaption(textKick, AllLanguagesManager::Get("onlineKick"), false);
    SetCaption(textStart, AllLanguagesManager::Get("onlineStart"), false);
    SetCaption(textTitleMessage, nameRoom, false);
    ShowStatus("");
}

void MessageRoomController::SetButton(const fl::Ref<fl::ui::Button>& button, bool enabled) {
    fl::ui::Button* b = button.Get();
    if (!b) return;
    b->interactable = enabled;
    // The alpha is written both ways, so enabling a button again undoes the fade to 0.45.
    if (auto* image = b->gameObject().GetComponent<fl::ui::Image>()) image->color.a = enabled ? 1.0f : 0.45f;
}

void MessageRoomController::ResetDefault() {
    SetCaption(nameCompetitor, AllLanguagesManager::Get("onlineCompetitor"), false);
    SetButton(butKick, false);
    SetButton(butStart, false);
}

void MessageRoomController::UpdateStatus() {
    SetCaption(textTitleMessage, nameRoom, false);
    // With fewer than two names there is no competitor, so a name shown earlier is replaced and
    // the buttons are disabled again. The return also keeps the indexing below in range.
    if (MC::listNamePlayer.size() < 2) {
        ResetDefault();
        ShowStatus(isHost ? AllLanguagesManager::Get("onlineWaiting") : "");
        return;
    }
    // The host is listed first: the competitor is the other name.
    SetCaption(nameCompetitor, isHost ? MC::listNamePlayer[1] : MC::listNamePlayer[0], false);
    SetButton(butKick, isHost);
    SetButton(butStart, isHost);
    ShowStatus(isHost ? "" : AllLanguagesManager::Get("onlineWaitingHost"));
}

void MessageRoomController::ShowStatus(const std::string& text) {
    if (text.empty())
        SetText(textStatus, "");
    else
        SetCaption(textStatus, text, true);
}

void MessageRoomController::ButtonKick() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    // A click on a disabled button ends here, with only its sound played. An unset button
    // reference does not block the request.
    if (auto* b = butKick.Get(); b && !b->interactable) return;
    if (OnlineRaceController* online = OnlineRaceController::Main()) online->Kick();
}

void MessageRoomController::ButtonStart() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (auto* b = butStart.Get(); b && !b->interactable) return;
    if (OnlineRaceController* online = OnlineRaceController::Main()) online->StartRace();
}

void MessageRoomController::ButtonClose() {
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (OnlineRaceController* online = OnlineRaceController::Main()) online->LeaveRoom();
    // Cleared whether or not LeaveRoom had anything to send, so the names of this room do not stay
    // behind in the shared list.
    MC::listNamePlayer.clear();
    gameObject().SetActive(false);
    if (auto* page = PageMainGameController::Main()) {
        OpenBox(page->networkBox);
        if (auto* lobby = fl::ComponentOf<MessageNetworkController>(page->networkBox)) lobby->CallStart();
    }
}

void MessageRoomController::Update() {
    if (CommandDown(InputCommand::Back)) ButtonClose();
}

}  // namespace game
