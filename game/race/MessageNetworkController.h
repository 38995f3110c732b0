// The online lobby: the player's and the room's names, the open rooms (refreshed every 3 s; a row
// joins its room), create, join a random room, and a ranking tab with the online-race list. The
// server's refusals show as quick messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "server/race/RaceProtocol.h"

namespace game {

class MessageNetworkController : public fl::Component {
  public:
    fl::Ref<fl::GameObject> contentFullA, loadingTextA, contentFullB, loadingTextB;
    fl::Ref<fl::ui::InputField> inputNamePlay, inputNameRoom;
    fl::Ref<fl::GameObject> contentListRoom;  // its child "Item" is the row template
    fl::Ref<fl::GameObject> quickMessageBox;
    fl::Ref<fl::ui::Text> textContentMessage;
    fl::Ref<fl::GameObject> panelNetwork, panelRanking;
    fl::Ref<fl::GameObject> listTempMultiPlayer;  // the ranking rows' list: "Content" with its row "Item"
    fl::Color originColorPlay{0.5f, 0.5f, 0.5f, 1}, originColorRoom{0.5f, 0.5f, 0.5f, 1};
    fl::Ref<fl::ui::Text> textTitle, textTabRooms, textTabRanking, textCreate, textRandom;
    bool statusPost = false;
    int rowsRanking = 0;  // rows the last ranking answer drew
    int rowsRooms = 0;    // rooms the last list showed

    template <class V>
    void Visit(V& v) {
        v.Field("contentFullA", contentFullA);
        v.Field("loadingTextA", loadingTextA);
        v.Field("contentFullB", contentFullB);
        v.Field("loadingTextB", loadingTextB);
        v.Field("inputNamePlay", inputNamePlay);
        v.Field("inputNameRoom", inputNameRoom);
        v.Field("contentListRoom", contentListRoom);
        v.Field("quickMessageBox", quickMessageBox);
        v.Field("textContentMessage", textContentMessage);
        v.Field("panelNetwork", panelNetwork);
        v.Field("panelRanking", panelRanking);
        v.Field("listTempMultiPlayer", listTempMultiPlayer);
        v.Field("textTitle", textTitle);
        v.Field("textTabRooms", textTabRooms);
        v.Field("textTabRanking", textTabRanking);
        v.Field("textCreate", textCreate);
        v.Field("textRandom", textRandom);
        v.Method("CallStart", &MessageNetworkController::CallStart);
        v.Method("UpdateRooms", &MessageNetworkController::UpdateRooms);
        v.Method("ButtonCreateRoom", &MessageNetworkController::ButtonCreateRoom);
        v.Method("ButtonJoinRandom", &MessageNetworkController::ButtonJoinRandom);
        v.Method("ButtonJoinSelect", &MessageNetworkController::ButtonJoinSelect);
        v.Method("ButtonCloseBox", &MessageNetworkController::ButtonCloseBox);
        v.Method("ButtonNetwork", &MessageNetworkController::ButtonNetwork);
        v.Method("ButtonRanking", &MessageNetworkController::ButtonRanking);
        v.Method("HideQuickMessage", &MessageNetworkController::HideQuickMessage);
        v.Method("ReturnColorPlay", &MessageNetworkController::ReturnColorPlay);
        v.Method("ReturnColorRoom", &MessageNetworkController::ReturnColorRoom);
    }

    void CallStart();
    void UpdateRooms();
    // The server's room list: one row per room, cloned from the "Item" template.
    void ShowRooms(const std::vector<fl::race::RoomEntry>& rooms);
    void ButtonCreateRoom();
    void ButtonJoinRandom();
    void ButtonJoinSelect(const std::string& nameRoom);
    void ButtonCloseBox();
    void ButtonNetwork();
    void ButtonRanking();
    void ShowQuickMessage(const std::string& text, float seconds);
    void HideQuickMessage();
    bool CheckAndSavePlay();
    bool CheckAndSaveRoom();
    void ReturnColorPlay();
    void ReturnColorRoom();
    void StartLoadRanking();
    // Draws the online-race list from a ranking answer (lines of name;avatar;value).
    void DrawRanking(const std::string& answer);
    void Update() override;  // the back key closes the lobby
    // Hides the lobby at once (a room or a race takes over).
    void CloseNow();

  private:
    std::int64_t openedFrame_ = -1;  // the back key that opened this dialog from another does not close it
    // The field's text through `store` (false: nothing left to store); `stored` is the value kept.
    bool CheckAndSave(const fl::Ref<fl::ui::InputField>& input, bool (*store)(const std::string& typed),
                      const std::string& stored, void (MessageNetworkController::*restore)());
    fl::Ref<fl::GameObject> panelTopMultiPlayer;  // the drawn list instance
};

}  // namespace game
