// The first-game bonus dialog: shown once, at the end of the very first run without a continue,
// after the bonus was paid; its button closes it and goes on to the game over.
#pragma once

#include "engine/core/Component.h"

namespace game {

class MessageBonusFirstHandler : public fl::Component {
  public:
    template <class V>
    void Visit(V& v) {
        v.Method("ButtonCloseBox", &MessageBonusFirstHandler::ButtonCloseBox);
    }
    void ButtonCloseBox();
};

}  // namespace game
