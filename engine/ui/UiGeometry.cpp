// Rectangle and mesh helpers.
#include "engine/ui/UiGeometry.h"

#include <algorithm>

namespace fl::ui {

// For rectangles that don't meet, hi falls below lo and the size is clamped to zero: x ranges
// 0..10 and 20..30 give a zero width at 20, not -10.
UiRect UiRect::Intersect(const UiRect& o) const {
    const Vec2 lo = glm::max(min, o.min);
    const Vec2 hi = glm::min(max(), o.max());
    return {lo, glm::max(hi - lo, Vec2(0, 0))};
}

UiRect TransformBounds(const glm::mat3& m, const UiRect& rect) {
    // All four corners are needed, since after a rotation any of them can be the extreme one.
    const Vec2 corners[4] = {
        rect.min, {rect.min.x + rect.size.x, rect.min.y}, rect.max(), {rect.min.x, rect.min.y + rect.size.y}};
    Vec2 lo = TransformPoint(m, corners[0]), hi = lo;
    for (const Vec2& c : corners) {
        const Vec2 p = TransformPoint(m, c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

void UiMesh::AddQuad(Vec2 lo, Vec2 hi, Vec2 uvTopLeft, Vec2 uvBottomRight, const Color& color) {
    const auto base = uint32_t(vertices.size());
    // Positions have y up but v grows downwards, so the lower corners take the bottom v.
    vertices.push_back({{lo.x, lo.y}, {uvTopLeft.x, uvBottomRight.y}, color});
    vertices.push_back({{hi.x, lo.y}, {uvBottomRight.x, uvBottomRight.y}, color});
    vertices.push_back({{hi.x, hi.y}, {uvBottomRight.x, uvTopLeft.y}, color});
    vertices.push_back({{lo.x, hi.y}, {uvTopLeft.x, uvTopLeft.y}, color});
    // Offsetting by base lets several quads share one mesh.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

}  // namespace fl::ui
