// On the hoverboard model: the two spark showers it throws off while it grinds along a wall.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class PlaySparksSkis : public fl::Component {
  public:
    fl::Ref<fl::GameObject> parLeft, parRight;

    template <class V>
    void Visit(V& v) {
        v.Field("parLeft", parLeft);
        v.Field("parRight", parRight);
        v.Method("PlayParticle", &PlaySparksSkis::PlayParticle);
    }

    // Restarts the sparks on the left side (a left wall) or on the right.
    void PlayParticle(bool leftSide);
};

}  // namespace game
