// An upgrade row of the shop: the price of the next level and the level bar.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class UpgradesController : public fl::Component {
  public:
    int codeItem =
        0;  // 0 jetpack, 1 super sneaker, 2 coin magnet, 3 2x multiplier, 4 hoverbike, 5 hoverboard
    fl::Ref<fl::ui::Image> progressBox;  // the bar, filled by level / top level
    fl::Ref<fl::ui::Text> textCost;
    fl::Ref<fl::ui::Text> textNote;  // the error line, hidden unless an error shows
    float maxCost = 256000;

    template <class V>
    void Visit(V& v) {
        v.Field("codeItem", codeItem);
        v.Field("progressBox", progressBox);
        v.Field("textCost", textCost);
        v.Field("textNote", textNote);
        v.Field("maxCost", maxCost);
        v.Method("LoadDataNow", &UpgradesController::LoadDataNow);
    }

    void Start() override;
    void LoadDataNow();
};

}  // namespace game
