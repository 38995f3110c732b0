// Mesh caching for graphics.
#include "engine/ui/Graphic.h"

namespace fl::ui {

const UiMesh& Graphic::UpdateMesh(const UiBuildContext& ctx, const UiRect& rect) {
    const Color final = FinalColor();
    // ContentChanged is always asked, so subclasses can refresh their snapshot.
    const bool changed = ContentChanged(ctx);
    if (changed || dirty_ || rect != builtRect_ || final != builtColor_ || ctx.canvasScale != builtScale_) {
        mesh_.Clear();
        Populate(mesh_, rect, ctx);
        if (modifier_) modifier_(mesh_, rect);
        builtRect_ = rect;
        builtColor_ = final;
        builtScale_ = ctx.canvasScale;
        dirty_ = false;
    }
    return mesh_;
}

Vec2 Graphic::LayoutSize(int, float, const UiBuildContext&) {
    return {0, 0};
}

}  // namespace fl::ui
