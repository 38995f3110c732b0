// The layout pass: gathers the active elements of every canvas into a flat list (depth first, so
// list order is draw order), measures and places them one axis at a time — widths first, so texts
// know their width before they report their height — and works out each element's matrix to canvas
// space and the clip rectangle its masks impose. Results are written back to the RectTransforms.
#pragma once

#include <vector>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiGeometry.h"

namespace fl {
class GameObject;
}

namespace fl::ui {

class Canvas;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class RectTransform;
struct UiBuildContext;

struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;  // null: fills its parent
    Graphic* graphic = nullptr;     // enabled graphic, if any
    LayoutGroup* group = nullptr;
    LayoutElement* element = nullptr;
    ContentSizeFitter* fitter = nullptr;
    bool mask = false;
    bool ignoreLayout = false;
    int parent = -1;
    uint32_t end = 0;  // one past the last node of this subtree
    int canvas = 0;

    Vec2 pivot{0, 0}, size{0, 0}, pivotPos{0, 0};
    bool driven[2] = {false, false};
    LayoutSlot slot[2];
    LayoutSizes sizes[2];
    glm::mat3 toCanvas{1.0f}, toLocal{1.0f};
    bool clipped = false;  // a mask above clips this element to `clip` (canvas units)
    UiRect clip;
    bool clipsChildren = false;
    UiRect childClip;

    UiRect localRect() const { return {-pivot * size, size}; }
};

struct UiCanvasEntry {
    Canvas* canvas = nullptr;
    float scale = 1;
    Vec2 size{0, 0};  // canvas units
    uint32_t first = 0, end = 0;
};

class UiLayout {
  public:
    // Lays out every enabled canvas for a screen of `screen` pixels.
    void Run(Vec2 screen, const UiBuildContext& context);

    const std::vector<UiNode>& nodes() const { return nodes_; }
    const std::vector<UiCanvasEntry>& canvases() const { return canvases_; }
    // The topmost raycast target under a screen point (pixels, y up), or -1.
    int Raycast(Vec2 screen) const;
    bool HitsNode(const UiNode& node, Vec2 screen) const;

  private:
    void Gather(GameObject& object, int parent, int canvas);
    void Measure(int axis, const UiBuildContext& context);
    void Place(int axis);
    void ArrangeChildren(int axis, uint32_t index);
    void Finish();

    std::vector<UiNode> nodes_;
    std::vector<UiCanvasEntry> canvases_;
    std::vector<Canvas*> order_;
    std::vector<LayoutSizes> childSizes_;
    std::vector<float> childOwn_;
    std::vector<uint32_t> childIndex_;
    std::vector<LayoutSlot> slots_;
};

}  // namespace fl::ui
