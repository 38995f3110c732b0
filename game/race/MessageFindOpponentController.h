// The find-opponent dialog the menu's online button opens: it searches for an opponent at once,
// shows the two players' pictures and, once the server has paired them, counts 3, 2, 1 down to the
// race. Its rooms button leads to the lobby instead.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class MessageFindOpponentController : public fl::Component {
  public:
    fl::Ref<fl::ui::Image> myAvatar, enemyAvatar;
    fl::Ref<fl::GameObject> iconLoading;
    fl::Ref<fl::ui::Text> numLoading;
    fl::Ref<fl::ui::Text> textNameMe, textNameEnemy, textStatus, textTitle, textRooms;
    bool randomRoom = false;
    int countTime = 3;
    bool isClose = false;

    template <class V>
    void Visit(V& v) {
        v.Field("myAvatar", myAvatar);
        v.Field("enemyAvatar", enemyAvatar);
        v.Field("iconLoading", iconLoading);
        v.Field("numLoading", numLoading);
        v.Field("textNameMe", textNameMe);
        v.Field("textNameEnemy", textNameEnemy);
        v.Field("textStatus", textStatus);
        v.Field("textTitle", textTitle);
        v.Field("textRooms", textRooms);
        v.Method("CallStart", &MessageFindOpponentController::CallStart);
        v.Method("UpdateAvatarEnemy", &MessageFindOpponentController::UpdateAvatarEnemy);
        v.Method("RunCountTime", &MessageFindOpponentController::RunCountTime);
        v.Method("ButtonCloseBox", &MessageFindOpponentController::ButtonCloseBox);
        v.Method("ButtonRoomsClick", &MessageFindOpponentController::ButtonRoomsClick);
        v.Method("CheckRooms", &MessageFindOpponentController::CheckRooms);
        v.Method("RandomJoinFailed", &MessageFindOpponentController::RandomJoinFailed);
    }

    void CallStart();
    void UpdateAvatarEnemy();
    void RunCountTime();
    void ButtonCloseBox();
    void ButtonRoomsClick();
    // The search for an opponent (sent when the dialog opens).
    void CheckRooms();
    void RandomJoinFailed();
    void Update() override;  // the back key closes the dialog

    // The server paired this player (from the search, or a room's start): the rival's name and the
    // countdown. The dialog opens for it when it is not on screen.
    void OpponentFound(const std::string& name);
    // A line under the pictures (searching, a refusal, the rival gone).
    void ShowStatus(const std::string& text);
    // Hides the dialog at once (the race begins).
    void CloseNow();

  private:
    std::int64_t openedFrame_ = -1;  // the back key that opened this dialog from another does not close it
    void Prepare();
};

}  // namespace game
