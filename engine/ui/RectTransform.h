// RectTransform: where a UI element sits in its parent's rectangle. The anchors are fractions of the
// parent's rectangle (min and max; equal anchors pin a point, different ones stretch); sizeDelta is
// the size beyond the anchors' span; anchoredPosition moves the pivot from its anchor point; the
// pivot (fractions of the element's own rectangle) is the point it scales and turns about. The
// object's Transform supplies scale (x, y) and rotation about z; its position is not used.
//
// Layout results are filled in by the UI system each frame: rect() in the element's own space
// (origin at the pivot), toCanvas() from that space to canvas units, and the canvas scale.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"

namespace fl::ui {

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    template <class V>
    void Visit(V& v) {
        v.Field("anchorMin", anchorMin);
        v.Field("anchorMax", anchorMax);
        v.Field("pivot", pivot);
        v.Field("sizeDelta", sizeDelta);
        v.Field("anchoredPosition", anchoredPosition);
    }

    // Fills the parent: anchors at its corners, no size beyond them, no offset.
    void Stretch();
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    // --- results of the last layout pass ---
    const UiRect& rect() const { return rect_; }
    Vec2 size() const { return rect_.size; }
    const glm::mat3& toCanvas() const { return toCanvas_; }
    const glm::mat3& toLocal() const { return toLocal_; }
    // anchoredPosition as it was when the layout ran (moves since then are not in rect() yet).
    Vec2 laidOutAnchoredPosition() const { return laidOutPosition_; }
    float canvasScale() const { return canvasScale_; }
    bool laidOut() const { return laidOut_; }
    // The element's rectangle on screen, in pixels (y up): the box around it when turned.
    UiRect ScreenRect() const;
    // A screen point (pixels, y up) in the element's own space.
    Vec2 ScreenToLocal(Vec2 screen) const;
    Vec2 LocalToScreen(Vec2 local) const;
    bool ContainsScreenPoint(Vec2 screen) const { return rect_.Contains(ScreenToLocal(screen)); }

    // Set by the layout pass.
    void SetLayoutResult(const UiRect& rect, const glm::mat3& toCanvas, const glm::mat3& toLocal,
                         float scale);

  private:
    UiRect rect_;
    glm::mat3 toCanvas_{1.0f};
    glm::mat3 toLocal_{1.0f};
    float canvasScale_ = 1;
    Vec2 laidOutPosition_{0, 0};
    bool laidOut_ = false;
};

}  // namespace fl::ui
