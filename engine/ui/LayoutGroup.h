// LayoutGroup: arranges its children in a row (HorizontalLayoutGroup) or a column
// (VerticalLayoutGroup): padding inside the edges, spacing between children, an alignment for the
// block, and per axis whether the group sets the children's sizes (from their minimum, preferred and
// flexible sizes) and whether children expand to share spare room. Children marked ignoreLayout
// (LayoutElement) keep their own placement.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/text/TextLayout.h"

namespace fl::ui {

// Sizes of one element along one axis, as layout reads them.
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

// A child's place along one axis, in the group's own space.
struct LayoutSlot {
    float min = 0, size = 0;
};

class LayoutGroup : public Component {
  public:
    using BaseComponent = LayoutGroup;

    Vec4 padding{0, 0, 0, 0};  // left, right, top, bottom
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true, childControlHeight = true;
    bool childForceExpandWidth = true, childForceExpandHeight = true;

    template <class V>
    void VisitGroup(V& v) {
        v.Field("padding", padding);
        v.Field("spacing", spacing);
        v.Field("childAlignment", childAlignment);
        v.Field("childControlWidth", childControlWidth);
        v.Field("childControlHeight", childControlHeight);
        v.Field("childForceExpandWidth", childForceExpandWidth);
        v.Field("childForceExpandHeight", childForceExpandHeight);
    }

    // 0: children in a row (x is the main axis), 1: in a column.
    virtual int mainAxis() const = 0;

    // The group's own sizes along `axis` from its children's.
    LayoutSizes Measure(int axis, const std::vector<LayoutSizes>& children,
                        const std::vector<float>& ownSize) const;
    // Places the children along `axis` in a group rectangle starting at `rectMin` of `rectSize`.
    // `ownSize` holds each child's own size (used when the group does not control it).
    void Arrange(int axis, float rectMin, float rectSize, const std::vector<LayoutSizes>& children,
                 const std::vector<float>& ownSize, std::vector<LayoutSlot>& out) const;

  private:
    bool controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
    float paddingStart(int axis) const { return axis == 0 ? padding.x : padding.z; }  // left / top
    float paddingTotal(int axis) const { return axis == 0 ? padding.x + padding.y : padding.z + padding.w; }
    float alignment(int axis) const;  // 0 start (left / top) .. 1 end
    void ArrangeMain(int axis, float rectMin, float rectSize, const std::vector<LayoutSizes>& children,
                     const std::vector<float>& ownSize, std::vector<LayoutSlot>& out) const;
};

}  // namespace fl::ui
