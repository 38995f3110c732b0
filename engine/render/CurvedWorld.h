// CurvedWorld: the controller of the curved-world look. While one is enabled on an active object the
// vertex shader bends the world by its four values; switch its object off and the world is straight.
// When several are enabled the one enabled last is used.
//
// A vertex at distance d ahead of the camera (measured along the camera's forward direction in the
// ground plane) moves sideways by xBend × max(0, d − xBias)² / 1000 (towards the camera's right for
// positive values) and up by yBend × max(0, d − yBias)² / 1000 (negative values drop the far world
// below the horizon). The bias is how far ahead the bend starts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/EnabledList.h"

namespace fl {

struct BendValues {
    float xBend = 0, yBend = 0, xBias = 0, yBias = 0;
    bool IsFlat() const { return xBend == 0 && yBend == 0; }
};

class CurvedWorld : public Component {
  public:
    static constexpr float kScale = 0.001f;

    float xBend = 0;
    float yBend = 0;
    float xBias = 0;
    float yBias = 0;

    void OnEnable() override;
    void OnDisable() override;

    BendValues values() const { return {xBend, yBend, xBias, yBias}; }
    // The values in use this frame (all zero when no controller is enabled).
    static BendValues Active();
    // How far the bend moves a world point seen from a camera at `cameraPosition` whose forward
    // direction, flattened onto the ground and normalised, is `forwardXZ` (x, z).
    static Vec3 Offset(const BendValues& bend, const Vec3& world, const Vec3& cameraPosition,
                       const Vec2& forwardXZ);
    // A camera's forward direction flattened onto the ground (+z when it looks straight down).
    static Vec2 FlatForward(const Vec3& forward);

    template <class V>
    void Visit(V& v) {
        v.Field("xBend", xBend);
        v.Field("yBend", yBend);
        v.Field("xBias", xBias);
        v.Field("yBias", yBias);
    }

  private:
    EnabledSlot slot_;
};

}  // namespace fl
