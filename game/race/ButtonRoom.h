// One row of the lobby's room list: a click asks the lobby to join that room.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class ButtonRoom : public fl::Component {
  public:
    std::string nameRoom;
    fl::Ref<fl::GameObject> networkManagerBox;

    template <class V>
    void Visit(V& v) {
        v.Field("nameRoom", nameRoom);
        v.Field("networkManagerBox", networkManagerBox);
        v.Method("ClickButton", &ButtonRoom::ClickButton);
    }
    void ClickButton() {
        if (fl::GameObject* lobby = networkManagerBox.Get()) lobby->SendMessage("ButtonJoinSelect", nameRoom);
    }
};

}  // namespace game
