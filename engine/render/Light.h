// Light: the scene's one directional light (sunlight). It shines along its object's +z. When several
// are enabled the first one enabled is used; with none, only the ambient light of RenderSettings.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/EnabledList.h"

namespace fl {

class Light : public Component {
  public:
    Color color{1.0f, 0.97f, 0.92f, 1};
    float intensity = 1;

    void OnEnable() override;
    void OnDisable() override;

    // The light in use, or null.
    static Light* Main();
    // The direction the light travels, in world space.
    Vec3 direction() const;

    template <class V>
    void Visit(V& v) {
        v.Field("color", color);
        v.Field("intensity", intensity);
    }

  private:
    EnabledSlot slot_;
};

}  // namespace fl
