// Rect transform helpers; the layout itself is UiLayout's.
#include "engine/ui/RectTransform.h"

namespace fl::ui {

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::SetLayoutResult(const UiRect& rect, const glm::mat3& toCanvas, const glm::mat3& toLocal,
                                    float scale) {
    rect_ = rect;
    toCanvas_ = toCanvas;
    toLocal_ = toLocal;
    canvasScale_ = scale;
    // Kept so that ScrollRect::Bounds can add whatever anchoredPosition has moved since this
    // layout ran.
    laidOutPosition_ = anchoredPosition;
    laidOut_ = true;
}

UiRect RectTransform::ScreenRect() const {
    // The box is taken in canvas units and scaled afterwards: at scale 2, a box 50 wide starting
    // at 10 becomes 100 wide starting at 20.
    const UiRect canvas = TransformBounds(toCanvas_, rect_);
    return {canvas.min * canvasScale_, canvas.size * canvasScale_};
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    // The reverse order of LocalToScreen: toLocal_ expects canvas units, so the scale goes first.
    return TransformPoint(toLocal_, screen / canvasScale_);
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    return TransformPoint(toCanvas_, local) * canvasScale_;
}

}  // namespace fl::ui
