// The scene-wide look: ambient light, distance fog and height fog. A scene file sets them in its
// settings as "render": {"ambientColor": [...], "fog": true, ...}; the renderer reads that at every
// scene load (missing fields keep these defaults), and game code may change them at any time through
// RenderSystem::settings().
//
// Fog: the distance fog blends towards fogColor from fogStart to fogEnd (world units from the camera).
// Height fog, when switched on, also thickens the air below heightFogTop down to heightFogBottom, by
// up to heightFogDensity, reaching full strength heightFogDistance away from the camera.
#pragma once

#include "engine/core/Math.h"

namespace fl {

struct RenderSettings {
    Color ambientColor{0.42f, 0.45f, 0.52f, 1};
    bool fog = false;
    Color fogColor{0.78f, 0.86f, 0.94f, 1};
    float fogStart = 40;
    float fogEnd = 160;
    bool heightFog = false;
    float heightFogTop = 1;
    float heightFogBottom = -8;
    float heightFogDensity = 0.7f;
    float heightFogDistance = 30;

    template <class V>
    void Visit(V& v) {
        v.Field("ambientColor", ambientColor);
        v.Field("fog", fog);
        v.Field("fogColor", fogColor);
        v.Field("fogStart", fogStart);
        v.Field("fogEnd", fogEnd);
        v.Field("heightFog", heightFog);
        v.Field("heightFogTop", heightFogTop);
        v.Field("heightFogBottom", heightFogBottom);
        v.Field("heightFogDensity", heightFogDensity);
        v.Field("heightFogDistance", heightFogDistance);
    }
};

}  // namespace fl
