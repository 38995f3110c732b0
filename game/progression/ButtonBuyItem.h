// The buy button of a single-use row: buys one at the price its row shows, or shows why not in the
// error colour for a second. The chest box is paid here and opened on the mystery-box page.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class ButtonBuyItem : public fl::Component {
  public:
    int codeItem = 0;
    fl::Ref<fl::ui::Text> textCost;  // the row's price label: its text is the price
    fl::Ref<fl::ui::Text> textNote;  // the row's note, normally the owned total
    fl::Ref<fl::ui::Text> textCoin;  // the page's coin counter
    fl::Color colorNotCoin{1, 0, 0, 1};
    fl::Color originColorNote{1, 1, 1, 1};

    template <class V>
    void Visit(V& v) {
        v.Field("codeItem", codeItem);
        v.Field("textCost", textCost);
        v.Field("textNote", textNote);
        v.Field("textCoin", textCoin);
        v.Field("colorNotCoin", colorNotCoin);
        v.Method("ButtonClick", &ButtonBuyItem::ButtonClick);
        v.Method("ReturnValueTotal", &ButtonBuyItem::ReturnValueTotal);
    }

    void Awake() override;
    void ButtonClick();
    void ReturnValueTotal();
};

}  // namespace game
