// Row and column layout: children get their minimum size, then up to their preferred size as room
// allows, then a share of what is left in proportion to their flexible size.
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

namespace fl::ui {

namespace {

// A child's sizes as the group sees them: its own size when the group does not control it; at
// least 1 flexible when children are forced to expand.
LayoutSizes Effective(const LayoutSizes& child, float own, bool controls, bool expands) {
    LayoutSizes s = controls ? child : LayoutSizes{own, own, 0};
    if (expands) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

}  // namespace

float LayoutGroup::alignment(int axis) const {
    const int a = int(childAlignment);
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

LayoutSizes LayoutGroup::Measure(int axis, const std::vector<LayoutSizes>& children,
                                 const std::vector<float>& ownSize) const {
    LayoutSizes total;
    const bool main = axis == mainAxis();
    for (size_t i = 0; i < children.size(); ++i) {
        const LayoutSizes c = Effective(children[i], ownSize[i], controls(axis), expands(axis));
        if (main) {
            total.min += c.min;
            total.preferred += c.preferred;
            total.flexible += c.flexible;
        } else {
            total.min = std::max(total.min, c.min);
            total.preferred = std::max(total.preferred, c.preferred);
            total.flexible = std::max(total.flexible, c.flexible);
        }
    }
    const float gaps = main && !children.empty() ? spacing * float(children.size() - 1) : 0;
    total.min += paddingTotal(axis) + gaps;
    total.preferred += paddingTotal(axis) + gaps;
    return total;
}

void LayoutGroup::Arrange(int axis, float rectMin, float rectSize, const std::vector<LayoutSizes>& children,
                          const std::vector<float>& ownSize, std::vector<LayoutSlot>& out) const {
    out.assign(children.size(), {});
    if (axis == mainAxis()) return ArrangeMain(axis, rectMin, rectSize, children, ownSize, out);
    const float inner = rectSize - paddingTotal(axis);
    for (size_t i = 0; i < children.size(); ++i) {
        const LayoutSizes c = Effective(children[i], ownSize[i], controls(axis), expands(axis));
        float size = ownSize[i];
        if (controls(axis)) {
            const float cap = c.flexible > 0 ? inner : c.preferred;
            size = std::max(c.min, std::min(inner, cap));
        }
        const float offset = (inner - size) * alignment(axis);
        out[i].size = size;
        out[i].min =
            axis == 0 ? rectMin + padding.x + offset : rectMin + rectSize - padding.z - offset - size;
    }
}

void LayoutGroup::ArrangeMain(int axis, float rectMin, float rectSize,
                              const std::vector<LayoutSizes>& children, const std::vector<float>& ownSize,
                              std::vector<LayoutSlot>& out) const {
    // The children's sizes are worked out twice rather than kept: a layout runs every frame, and a
    // list of them would be a heap allocation each time.
    float totalMin = paddingTotal(axis), totalPreferred = totalMin, totalFlexible = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const LayoutSizes s = Effective(children[i], ownSize[i], controls(axis), expands(axis));
        totalMin += s.min;
        totalPreferred += s.preferred;
        totalFlexible += s.flexible;
    }
    if (!children.empty()) {
        totalMin += spacing * float(children.size() - 1);
        totalPreferred += spacing * float(children.size() - 1);
    }
    const float surplus = rectSize - totalPreferred;
    float startOffset = 0, perFlexible = 0;
    if (surplus > 0) {
        if (totalFlexible > 0)
            perFlexible = surplus / totalFlexible;
        else
            startOffset = surplus * alignment(axis);
    }
    const float lerp = totalPreferred > totalMin
                           ? std::clamp((rectSize - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f)
                           : 1.0f;
    float pos = paddingStart(axis) + startOffset;
    for (size_t i = 0; i < children.size(); ++i) {
        const LayoutSizes s = Effective(children[i], ownSize[i], controls(axis), expands(axis));
        const float slot = s.min + (s.preferred - s.min) * lerp + s.flexible * perFlexible;
        const float size = controls(axis) ? slot : ownSize[i];
        const float inSlot = (slot - size) * alignment(axis);
        out[i].size = size;
        // Rows run left to right from the left edge; columns top to bottom from the top edge.
        out[i].min = axis == 0 ? rectMin + pos + inSlot : rectMin + rectSize - pos - inSlot - size;
        pos += slot + spacing;
    }
}

}  // namespace fl::ui
