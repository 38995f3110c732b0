// What the UI hands a renderer each frame: triangles in screen pixels (y up) in draw order, split
// into batches that share a texture and a clip rectangle. One batch is one draw call.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace fl::ui {

struct UiDrawVertex {
    Vec2 position{0, 0};
    Vec2 uv{0, 0};
    uint8_t color[4] = {255, 255, 255, 255};
};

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
