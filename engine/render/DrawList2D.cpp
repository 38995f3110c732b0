// Building screen-space triangle lists.
#include "engine/render/DrawList2D.h"

#include <cstring>
#include <string>

#include <stb_easy_font.h>

namespace fl {

// Collects 2D triangles in shared vertex and index lists, with commands that each give a texture,
// a clip and a run of indices. AddRect and AddDebugText go through AddTriangles, which makes or
// extends commands itself. AppendGeometry only stores geometry, which is drawn once AddCommand
// names its indices. Clear also resets the clip, so the next contents do not inherit it.
void DrawList2D::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clip_ = {};
}

void DrawList2D::AddTriangles(const TexturePtr& texture, const Vertex2D* vertices, size_t vertexCount,
                              const uint32_t* indices, size_t indexCount) {
    if (vertexCount == 0 || indexCount == 0) return;
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    // Consecutive calls with the same texture and clip share one command; a change of either
    // starts a new one, which keeps the drawing order.
    if (commands_.empty() || commands_.back().texture != texture || !(commands_.back().clip == clip_))
        commands_.push_back({texture, clip_, static_cast<uint32_t>(indices_.size()), 0});
    // Incoming indices count from the caller's first vertex: with 4 vertices already stored, index
    // 2 becomes 6.
    for (size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    commands_.back().indexCount += static_cast<uint32_t>(indexCount);
}

// Returns where the new indices start in the whole list. Add offsets within the geometry to it to
// get the `firstIndex` for AddCommand.
uint32_t DrawList2D::AppendGeometry(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                                    size_t indexCount) {
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    const uint32_t first = static_cast<uint32_t>(indices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    if (base == 0) {
        indices_.insert(indices_.end(), indices, indices + indexCount);
    } else {
        for (size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    }
    return first;
}

void DrawList2D::AddCommand(const TexturePtr& texture, ClipRect clip, uint32_t firstIndex,
                            uint32_t indexCount) {
    if (indexCount == 0) return;
    commands_.push_back({texture, clip, firstIndex, indexCount});
}

void DrawList2D::AddRect(Vec2 min, Vec2 max, Rgba8 color, const TexturePtr& texture, Vec2 uvMin, Vec2 uvMax) {
    // Texture coordinates start at the picture's bottom-left corner, like screen positions.
    const Vertex2D v[4] = {{{min.x, min.y}, {uvMin.x, uvMin.y}, color},
                           {{max.x, min.y}, {uvMax.x, uvMin.y}, color},
                           {{max.x, max.y}, {uvMax.x, uvMax.y}, color},
                           {{min.x, max.y}, {uvMin.x, uvMax.y}, color}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, v, 4, idx, 6);
}

float DrawList2D::AddDebugText(Vec2 topLeft, std::string_view text, Rgba8 color, float scale) {
    textBuffer_.assign(text.begin(), text.end());
    textBuffer_.push_back('\0');
    // stb_easy_font writes 4 vertices of 16 bytes per quad, about 270 bytes per character at most.
    quadBuffer_.resize(text.size() * 70 + 64);
    unsigned char rgba[4] = {color.r, color.g, color.b, color.a};
    const int quads = stb_easy_font_print(0, 0, textBuffer_.data(), rgba, quadBuffer_.data(),
                                          static_cast<int>(quadBuffer_.size() * sizeof(float)));
    for (int q = 0; q < quads; ++q) {
        Vertex2D v[4];
        for (int k = 0; k < 4; ++k) {
            // Each vertex takes four floats of space, x, y, z and the packed colour, so vertex 1
            // of quad 2 starts at float 36. Only x and y are read.
            const float* src = &quadBuffer_[static_cast<size_t>(q * 4 + k) * 4];
            v[k].position = {topLeft.x + src[0] * scale,
                             topLeft.y - src[1] * scale};  // the font's y runs down
            v[k].color = color;
        }
        const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        AddTriangles(nullptr, v, 4, idx, 6);
    }
    return static_cast<float>(stb_easy_font_width(textBuffer_.data())) * scale;
}

float DrawList2D::DebugTextWidth(std::string_view text, float scale) {
    // stb_easy_font takes a non-const, zero-terminated string, which a string_view does not
    // promise.
    std::string copy(text);
    return static_cast<float>(stb_easy_font_width(copy.data())) * scale;
}

}  // namespace fl
