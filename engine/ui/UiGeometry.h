// Plain geometry shared by the UI toolkit: rectangles, 2D affine matrices and the vertices graphics
// build. Canvas units: 1 unit is one pixel of the 480 x 800 reference screen; y points up.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace fl::ui {

struct UiRect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};

    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool Overlaps(const UiRect& o) const {
        return min.x < o.min.x + o.size.x && o.min.x < min.x + size.x && min.y < o.min.y + o.size.y &&
               o.min.y < min.y + size.y;
    }
    UiRect Intersect(const UiRect& o) const;
    bool operator==(const UiRect&) const = default;
};

// Column-major 3x3 affine matrices (glm); points are (x, y, 1).
inline Vec2 TransformPoint(const glm::mat3& m, Vec2 p) {
    return Vec2(m * glm::vec3(p, 1.0f));
}
// The axis-aligned box around `rect` after `m`.
UiRect TransformBounds(const glm::mat3& m, const UiRect& rect);

// A vertex as graphics build it, in the element's own space (origin at its pivot).
struct UiVertex {
    Vec2 position{0, 0};
    Vec2 uv{0, 0};  // (0, 0) is the texture's top-left
    Color color;
};

// What a graphic draws: indexed triangles. Effects may edit vertices (colours for gradients,
// positions for shadows) through Graphic::SetMeshModifier.
struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Corners from bottom-left counter-clockwise; uv given as top-left (u0, v0) and bottom-right (u1, v1).
    void AddQuad(Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight, const Color& color);
};

}  // namespace fl::ui
