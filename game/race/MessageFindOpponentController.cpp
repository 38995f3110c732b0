// The find-opponent dialog: searching, the pair found, the countdown, closing.
#include "game/race/MessageFindOpponentController.h"

#include "engine/time/Time.h"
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

// Puts the dialog back to its searching look. CallStart and OpponentFound both use it, so whatever
// they want to show has to be set after this call, which blanks the rival's name and the status
// line.
void MessageFindOpponentController::Prepare() {
    openedFrame_ = fl::Time::frameCount();
    // A countdown step still pending from an earlier opening would otherwise run on in the fresh
    // dialog.
    CancelInvoke();
    // The last rival's picture goes first, so that UpdateAvatarEnemy below falls back to
    // iconAvatarNull.
    MC::fbEnemyAvatar = {};
    if (fl::ui::Image* mine = myAvatar.Get())
        mine->sprite = MC::fbMyAvatar ? MC::fbMyAvatar : MC::iconAvatarNull;
    UpdateAvatarEnemy();
    SetActive(iconLoading, true);
    if (numLoading) numLoading->gameObject().SetActive(false);
    randomRoom = false;
    isClose = false;
    countTime = 3;
    SetCaption(textTitle, AllLanguagesManager::Get("menuFindOpponents"), false);
    SetCaption(textRooms, AllLanguagesManager::Get("onlineRooms"), false);
    SetText(textNameMe, MC::namePlayOnline);
    SetText(textNameEnemy, "");
    ShowStatus("");
}

void MessageFindOpponentController::CallStart() {
    Prepare();
    CheckRooms();
}

// The searching line appears only when Search() reports true; with no race controller, or on
// false, the status stays as it was, blank when coming from CallStart.
void MessageFindOpponentController::CheckRooms() {
    if (OnlineRaceController* online = OnlineRaceController::Main(); online && online->Search())
        ShowStatus(AllLanguagesManager::Get("onlineSearching"));
}

void MessageFindOpponentController::RandomJoinFailed() {
    randomRoom = false;
}

// Redraws the rival's picture alone, so it can be called again whenever MC::fbEnemyAvatar changes
// without resetting the rest of the dialog.
void MessageFindOpponentController::UpdateAvatarEnemy() {
    if (fl::ui::Image* enemy = enemyAvatar.Get())
        enemy->sprite = MC::fbEnemyAvatar ? MC::fbEnemyAvatar : MC::iconAvatarNull;
}

// On a dialog already on screen this only swaps the search for the countdown. On a hidden one the
// box is opened and Prepare run first, because Prepare would wipe the name if it came later.
void MessageFindOpponentController::OpponentFound(const std::string& name) {
    if (!gameObject().activeSelf()) {
        if (auto* page = PageMainGameController::Main()) OpenBox(page->findOpponentsBox);
        Prepare();
    }
    SetText(textNameEnemy, name);
    ShowStatus("");
    UpdateAvatarEnemy();
    // Drops a countdown already under way, so two chains of RunCountTime cannot count down
    // together.
    CancelInvoke();
    countTime = 4;  // the first step shows 3
    RunCountTime();
}

// Each call shows one number and schedules the next call a second later. Starting from 4 it shows
// 3 at once, 2 after one second, 1 after two and 0 after three, where it stops. It changes only
// the display and does not start the race.
void MessageFindOpponentController::RunCountTime() {
    countTime -= 1;
    SetActive(iconLoading, false);
    if (fl::ui::Text* number = numLoading.Get()) {
        number->gameObject().SetActive(true);
        number->text = std::to_string(countTime);
    }
    if (countTime <= 0)
        CancelInvoke();
    else
        Invoke(&MessageFindOpponentController::RunCountTime, 1.0f);
}

void MessageFindOpponentController::ShowStatus(const std::string& text) {
    SetCaption(textStatus, text, true);
    if (text.empty()) SetText(textStatus, "");
}

// The search is called off as well as the dialog closed, so the player does not stay in the queue
// behind a closed box.
void MessageFindOpponentController::ButtonCloseBox() {
    CancelInvoke();
    if (OnlineRaceController* online = OnlineRaceController::Main()) online->CancelSearch();
    DeactiveMessageBox::CloseDialog(gameObject());
    MC::PlayAudioClipFree(MC::audioButton, false);
    isClose = true;
}

void MessageFindOpponentController::ButtonRoomsClick() {
    CancelInvoke();
    if (OnlineRaceController* online = OnlineRaceController::Main()) {
        if (online->phase() == OnlineRaceController::Phase::Countdown) return;  // the race is on its way
        online->CancelSearch();
    }
    MC::PlayAudioClipFree(MC::audioButton, false);
    // The dialog is hidden before the lobby opens, so the two boxes are not on screen together.
    CloseNow();
    if (auto* page = PageMainGameController::Main()) {
        OpenBox(page->networkBox);
        if (auto* lobby = fl::ComponentOf<MessageNetworkController>(page->networkBox)) lobby->CallStart();
    }
}

void MessageFindOpponentController::CloseNow() {
    CancelInvoke();
    gameObject().SetActive(false);
}

// A Back press still reported in the opening frame is ignored; from the next frame on it acts like
// the close button, cancelling the search too.
void MessageFindOpponentController::Update() {
    if (fl::Time::frameCount() != openedFrame_ && CommandDown(InputCommand::Back)) ButtonCloseBox();
}

}  // namespace game
