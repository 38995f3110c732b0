// An in-run buy button of the play screen (head start or score booster; the main scene controller
// lays them out): a press spends one from the stock and starts it on the runner; the button folds
// away when the stock is empty.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

class ButtonItemBuyHandler : public fl::Component {
  public:
    std::string codeItem;  // "headStart" or "scoreBooster"

    void Start() override;
    void ClickButton();
    // Lets the other buy buttons drop into the place of this one.
    void AddForeDown();

    template <class V>
    void Visit(V& v) {
        v.Field("codeItem", codeItem);
        v.Method("ClickButton", &ButtonItemBuyHandler::ClickButton);
        v.Method("AddForeDown", &ButtonItemBuyHandler::AddForeDown);
    }

  private:
    bool listening_ = false;
};

}  // namespace game
