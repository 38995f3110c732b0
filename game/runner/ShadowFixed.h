// The character's blob shadow switch: the runner shows or hides its shadow object (hidden while the
// runner is hidden on the bonus road) and display copies on menu pages drop it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class ShadowFixed : public fl::Component {
  public:
    fl::Ref<fl::GameObject> shadowShow;

    template <class V>
    void Visit(V& v) {
        v.Field("shadowShow", shadowShow);
        v.Method("SetActiveShadow", &ShadowFixed::SetActiveShadow);
        v.Method("RemoveShadow", &ShadowFixed::RemoveShadow);
    }

    void Awake() override;
    void SetActiveShadow(bool show);
    void RemoveShadow();
};

}  // namespace game
