// The character and hoverboard catalogue: the loading scene's holder hands its two ordered template
// lists to the registry when it starts (the order is the hero page's tiles and profile texts).
#pragma once

#include <vector>

#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class ListCharacterUseScript : public fl::Component {
  public:
    std::vector<fl::AssetRef<fl::GameObject>> listHeroUse;
    std::vector<fl::AssetRef<fl::GameObject>> listSkisUse;

    template <class V>
    void Visit(V& v) {
        v.Field("listHeroUse", listHeroUse);
        v.Field("listSkisUse", listSkisUse);
    }

    void Start() override;
};

}  // namespace game
