// A single-use row of the shop: its note shows what is owned ("Total: 4"), or for the chest box that
// it is opened right after purchase.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class BuyItemController : public fl::Component {
  public:
    int codeItem = 0;  // 0 coins, 1 keys, 2 hoverboard, 3 chest box, 4 head start, 5 score booster
    fl::Ref<fl::ui::Text> textTotal;

    template <class V>
    void Visit(V& v) {
        v.Field("codeItem", codeItem);
        v.Field("textTotal", textTotal);
        v.Method("LoadDataNow", &BuyItemController::LoadDataNow);
    }

    void Start() override { LoadDataNow(); }
    void LoadDataNow();
    // The note's text for a row code: "Total: N", or "Use right after purchase" for the chest box.
    static std::string TotalText(int codeItem);
};

}  // namespace game
