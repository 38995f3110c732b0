// The main camera's haze below a high ride: while the component is enabled the renderer's height
// fog thickens the air over the track far below; disabling it gives the scene back its own fog.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ChangeHeightFog : public fl::Component {
  public:
    float heightTop = 60;    // the haze reaches up to here
    float heightBottom = -8;
    float density = 0.65f;
    float distance = 40;

    template <class V>
    void Visit(V& v) {
        v.Field("heightTop", heightTop);
        v.Field("heightBottom", heightBottom);
        v.Field("density", density);
        v.Field("distance", distance);
    }

    void OnEnable() override;
    void OnDisable() override;

    // The camera's own component; null when the main camera has none.
    static ChangeHeightFog* Main();
    static void Switch(bool on);

  private:
    bool saved_ = false;
    bool oldOn_ = false;
    float oldTop_ = 0, oldBottom_ = 0, oldDensity_ = 0, oldDistance_ = 0;
};

}  // namespace game
