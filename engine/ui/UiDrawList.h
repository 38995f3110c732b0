// What the UI builds each frame for the renderer: triangles in screen pixels (y up) in draw order,
// split into batches that share a texture and a clip rectangle. One batch is one draw call. The
// vertices are the renderer's own screen vertices, so the list goes to it as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Graphic.h"

namespace fl::ui {

using UiDrawVertex = Vertex2D;

struct UiScissor {
    int x = 0, y = 0, width = -1, height = -1;  // pixels from the bottom-left; width < 0: none
    bool enabled() const { return width >= 0; }
    bool operator==(const UiScissor&) const = default;
};

struct UiDrawBatch {
    UiTextureRef texture;
    UiScissor scissor;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiDrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawBatch> batches;
    int screenWidth = 0, screenHeight = 0;

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace fl::ui
