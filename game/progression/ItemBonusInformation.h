// On each mystery-box reward template: its kind, the index of its name and description in the
// language tables, and the range its amount is drawn from.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class ItemBonusInformation : public fl::Component {
  public:
    int codeItem = 0;          // the reward kind, 0 coins .. 4 score boosters
    int indexInfo = 0;         // into otherNameItemBonus and otherInfoItemBonus
    fl::Vec2 valueItem{0, 0};  // the least and the greatest amount

    template <class V>
    void Visit(V& v) {
        v.Field("codeItem", codeItem);
        v.Field("indexInfo", indexInfo);
        v.Field("valueItem", valueItem);
    }
};

}  // namespace game
