// A hoverboard template's catalogue data: its code, price, profile and sale badge on the hero page.
#pragma once

#include <string>

#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

namespace game {

class SkisController : public fl::Component {
  public:
    std::string idSkis = "001";
    float costSkis = 10000;                 // price in coins
    int noteSkis = 0;                       // the board's profile among the hero page's texts
    fl::AssetRef<fl::ui::Sprite> iconSale;  // none: no badge

    template <class V>
    void Visit(V& v) {
        v.Field("idSkis", idSkis);
        v.Field("costSkis", costSkis);
        v.Field("noteSkis", noteSkis);
        v.Field("iconSale", iconSale);
    }
};

}  // namespace game
