// Canvas: the root of one page of UI, drawn over the 3D picture. Its space is the reference screen
// (480 x 800 by default) scaled to the window: the scale factor blends matching the width and
// matching the height logarithmically, so a wider or taller window shows more canvas on that axis.
// Canvases draw in `sortingOrder`, then in scene order; a canvas inside another canvas is just part
// of the outer one.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl::ui {

class Canvas : public Component {
  public:
    Vec2 referenceResolution{480, 800};
    float matchWidthOrHeight = 0.5f;  // 0: match the width, 1: match the height
    // Expand: the whole reference rectangle always fits the window (the scale of the tighter
    // axis), and the other axis shows more canvas; matchWidthOrHeight is then not used. For pages
    // and dialogs that must never be clipped, in portrait or landscape.
    bool expand = false;
    int sortingOrder = 0;

    template <class V>
    void Visit(V& v) {
        v.Field("referenceResolution", referenceResolution);
        v.Field("matchWidthOrHeight", matchWidthOrHeight);
        v.Field("expand", expand);
        v.Field("sortingOrder", sortingOrder);
    }

    void OnEnable() override;
    void OnDisable() override;

    // Pixels per canvas unit for a screen of `screen` pixels.
    float ScaleFor(Vec2 screen) const;
    static float ScaleFor(Vec2 screen, Vec2 reference, float match);

    // The canvases that are active and enabled, in the order they were enabled.
    static const std::vector<Canvas*>& Enabled();
};

}  // namespace fl::ui
