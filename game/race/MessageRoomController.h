// The room dialog: the room's name, the competitor once one has joined, and for the host the kick
// and start buttons, enabled when two players are in the room.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class MessageRoomController : public fl::Component {
  public:
    fl::Ref<fl::ui::Text> textTitleMessage, nameCompetitor, textKick, textStart, textStatus;
    fl::Ref<fl::ui::Button> butKick, butStart;
    bool isHost = false;
    std::string nameRoom;

    template <class V>
    void Visit(V& v) {
        v.Field("textTitleMessage", textTitleMessage);
        v.Field("nameCompetitor", nameCompetitor);
        v.Field("textKick", textKick);
        v.Field("textStart", textStart);
        v.Field("textStatus", textStatus);
        v.Field("butKick", butKick);
        v.Field("butStart", butStart);
        v.Method("CallStart", &MessageRoomController::CallStart);
        v.Method("ResetDefault", &MessageRoomController::ResetDefault);
        v.Method("UpdateStatus", &MessageRoomController::UpdateStatus);
        v.Method("ButtonKick", &MessageRoomController::ButtonKick);
        v.Method("ButtonStart", &MessageRoomController::ButtonStart);
        v.Method("ButtonClose", &MessageRoomController::ButtonClose);
    }

    void CallStart();
    void ResetDefault();
    // From the registry's listNamePlayer (the host first) and isHost.
    void UpdateStatus();
    void ButtonKick();
    void ButtonStart();
    void ButtonClose();
    void Update() override;  // the back key leaves the room
    void ShowStatus(const std::string& text);

  private:
    void SetButton(const fl::Ref<fl::ui::Button>& button, bool enabled);
};

}  // namespace game
