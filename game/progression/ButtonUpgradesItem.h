// The buy button of an upgrade row: raises the level at the price the row shows, or puts the reason
// in place of the level bar for a second.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class ButtonUpgradesItem : public fl::Component {
  public:
    int codeItem = 0;
    fl::Ref<fl::GameObject> progressBox;  // the level bar object
    fl::Ref<fl::ui::Text> textCost;
    fl::Ref<fl::ui::Text> textNote;  // the error line
    fl::Ref<fl::ui::Text> textCoin;
    fl::Color colorError{1, 0, 0, 1};
    fl::Color originColorNote{1, 1, 1, 1};

    template <class V>
    void Visit(V& v) {
        v.Field("codeItem", codeItem);
        v.Field("progressBox", progressBox);
        v.Field("textCost", textCost);
        v.Field("textNote", textNote);
        v.Field("textCoin", textCoin);
        v.Field("colorError", colorError);
        v.Method("ButtonClick", &ButtonUpgradesItem::ButtonClick);
        v.Method("ShowError", &ButtonUpgradesItem::ShowError);
        v.Method("ReturnValueTotal", &ButtonUpgradesItem::ReturnValueTotal);
    }

    void Awake() override;
    void ButtonClick();
    void ShowError(const std::string& errorData);
    void ReturnValueTotal();
};

}  // namespace game
