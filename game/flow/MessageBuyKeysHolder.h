// The not-enough-keys dialog after a refused continue: shows the price and the keys owned (texts
// of the main controller), then retries the continue or ends the run.
#pragma once

#include "engine/core/Component.h"

namespace game {

class MessageBuyKeysHolder : public fl::Component {
  public:
    template <class V>
    void Visit(V& v) {
        v.Method("StartShowMessage", &MessageBuyKeysHolder::StartShowMessage);
        v.Method("ButtonApply", &MessageBuyKeysHolder::ButtonApply);
        v.Method("ButtonCancel", &MessageBuyKeysHolder::ButtonCancel);
    }
    void StartShowMessage();
    void ButtonApply();
    void ButtonCancel();
};

}  // namespace game
