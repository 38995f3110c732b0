// On the curved-world controller object of the main scene: the stored curved-world switch decides
// when the scene starts whether the world is bent (the object stays on) or straight (it switches
// itself off; the settings dialog switches the object back on). While a run is live the four bend
// values drift, each at a rate drawn from its range (times the run speed) until it meets one of its
// bounds, then at a new rate; in every other state they hold still. The bend itself is the
// engine's CurvedWorld on the same object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/CurvedWorld.h"

namespace game {

class CurvedControllerScript : public fl::Component {
  public:
    fl::Ref<fl::CurvedWorld> curvedWorld;  // the bend controller on this object, found when created
    // Bounds of each value (scene values; equal bounds hold a value still).
    float maxXBend = 0, minXBend = 0, maxYBend = 0, minYBend = 0, maxXBias = 0, minXBias = 0, maxYBias = 0,
          minYBias = 0;
    // The range each rate is drawn from (minimum, maximum), per fixed step at run speed 1.
    fl::Vec2 speedXBend{-0.01f, 0.01f}, speedYBend{-0.01f, 0.01f}, speedXBias{-0.01f, 0.01f},
        speedYBias{-0.01f, 0.01f};
    bool mesRunXBend = false, mesRunYBend = false, mesRunXBias = false, mesRunYBias = false;
    float valueXBend = 0, valueYBend = 0, valueXBias = 0, valueYBias = 0;

    template <class V>
    void Visit(V& v) {
        v.Field("maxXBend", maxXBend);
        v.Field("minXBend", minXBend);
        v.Field("maxYBend", maxYBend);
        v.Field("minYBend", minYBend);
        v.Field("maxXBias", maxXBias);
        v.Field("minXBias", minXBias);
        v.Field("maxYBias", maxYBias);
        v.Field("minYBias", minYBias);
        v.Field("speedXBend", speedXBend);
        v.Field("speedYBend", speedYBend);
        v.Field("speedXBias", speedXBias);
        v.Field("speedYBias", speedYBias);
    }

    void Awake() override;
    void FixedUpdate() override;

    // One step of one value: a new rate when it is not moving (the value stays), else the value
    // moves by its rate and stops at the bound it passes.
    static void Drift(float& parameter, bool& moving, float& rate, fl::Vec2 speed, float lowest,
                      float highest);
};

}  // namespace game
