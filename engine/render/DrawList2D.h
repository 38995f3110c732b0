// DrawList2D: textured, coloured triangles in screen pixels (y up), drawn over the 3D picture in the
// order they were added — the stats overlay, and the canvas of the UI toolkit. Each run of triangles
// with one texture and one clip rectangle is one draw call.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/Rgba8.h"
#include "engine/render/Texture.h"

namespace fl {

struct Vertex2D {
    Vec2 position{0, 0};
    Vec2 uv{0, 0};
    Rgba8 color;
};

struct ClipRect {
    int x = 0, y = 0, width = -1, height = -1;  // a negative width means no clipping
    bool enabled() const { return width >= 0; }
    bool operator==(const ClipRect&) const = default;
};

struct DrawCommand2D {
    TexturePtr texture;  // null: plain white
    ClipRect clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class DrawList2D {
  public:
    void Clear();
    void SetClip(ClipRect clip) { clip_ = clip; }
    // Adds triangles (three indices each, counted from this call's first vertex).
    void AddTriangles(const TexturePtr& texture, const Vertex2D* vertices, size_t vertexCount,
                      const uint32_t* indices, size_t indexCount);
    // A list built elsewhere in one go (the UI's): AppendGeometry adds vertices and indices (counted
    // from the first of these vertices) and returns where its indices start; AddCommand then draws a
    // run of indices as a command of its own (never merged with the one before).
    uint32_t AppendGeometry(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                            size_t indexCount);
    void AddCommand(const TexturePtr& texture, ClipRect clip, uint32_t firstIndex, uint32_t indexCount);
    void AddRect(Vec2 min, Vec2 max, Rgba8 color, const TexturePtr& texture = nullptr, Vec2 uvMin = {0, 0},
                 Vec2 uvMax = {1, 1});
    // Debug text in a small built-in line font; `top` is the text's top edge. Returns its width.
    float AddDebugText(Vec2 topLeft, std::string_view text, Rgba8 color, float scale = 2);
    static float DebugTextWidth(std::string_view text, float scale = 2);

    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<DrawCommand2D>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }

  private:
    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawCommand2D> commands_;
    std::vector<char> textBuffer_;
    std::vector<float> quadBuffer_;
    ClipRect clip_;
};

}  // namespace fl
