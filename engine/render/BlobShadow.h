// BlobShadow: a soft dark disc on the ground under its object — the cheap shadow characters cast.
// The ground is found by the ground probe (the game may install one that casts a ray); without one it
// is the plane y = groundHeight. The disc shrinks and fades as the object rises, and is gone at
// fadeHeight above the ground. It is drawn on its object's layer.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/EnabledList.h"

namespace fl {

class BlobShadow : public Component {
  public:
    float radius = 0.5f;
    float strength = 0.55f;  // opacity right under the object
    float fadeHeight = 5;
    float groundHeight = 0;
    Vec3 offset{0, 0, 0};  // from the object's position, in world space

    void OnEnable() override;
    void OnDisable() override;

    // Finds the ground below `from`: true and its height in `groundY`, or false when there is none.
    using GroundProbe = std::function<bool(const Vec3& from, float& groundY)>;
    static void SetGroundProbe(GroundProbe probe);

    // Where the disc goes this frame: its centre on the ground, radius and opacity; false when hidden.
    bool Place(Vec3& centre, float& discRadius, float& opacity) const;

    template <class V>
    void Visit(V& v) {
        v.Field("radius", radius);
        v.Field("strength", strength);
        v.Field("fadeHeight", fadeHeight);
        v.Field("groundHeight", groundHeight);
        v.Field("offset", offset);
    }

    static const std::vector<EnabledList<BlobShadow>::Entry>& All() { return EnabledList<BlobShadow>::All(); }

  private:
    EnabledSlot slot_;
};

}  // namespace fl
