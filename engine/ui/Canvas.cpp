// Canvas scaling and the list of enabled canvases.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/context/EngineContext.h"

namespace fl::ui {

namespace {
// Keeps the enabled canvases in a list held by the current EngineContext and works out pixels per
// canvas unit. OnEnable appends and OnDisable removes, so a canvas that is enabled again goes to
// the end.
struct EnabledCanvases {
    std::vector<Canvas*> list;
};

std::vector<Canvas*>& EnabledList() {
    return EngineContext::Current().Get<EnabledCanvases>().list;
}
}  // namespace

const std::vector<Canvas*>& Canvas::Enabled() {
    return EnabledList();
}

void Canvas::OnEnable() {
    EnabledList().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(EnabledList(), this);
}

float Canvas::ScaleFor(Vec2 screen) const {
    if (expand && referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    return ScaleFor(screen, referenceResolution, matchWidthOrHeight);
}

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    const float t = std::clamp(match, 0.0f, 1.0f);
    // Blending logarithms gives a weighted geometric mean: 960 x 800 against 480 x 800 at match
    // 0.5 has logs 1 and 0, so the scale is 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

}  // namespace fl::ui
