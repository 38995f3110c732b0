// A board on its hero-page tile turns about its own Z axis while its tile is the selected one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class RotateZModelsScript : public fl::Component {
  public:
    float speedRotate = 100;  // degrees per second
    bool startStatus = false;
    fl::Vec3 originAngle{0, 0, 0};  // Euler degrees to go back to when the turning stops

    template <class V>
    void Visit(V& v) {
        v.Field("speedRotate", speedRotate);
        v.Field("startStatus", startStatus);
        v.Field("originAngle", originAngle);
    }

    void FixedUpdate() override;
    void StartRotate() { startStatus = true; }
    void StopRotate();
};

}  // namespace game
