// Batching the UI into screen-space triangles.
#include "engine/ui/UiBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace fl::ui {

namespace {

// Flattens the laid-out canvases into one vertex and index list, split into batches. Build walks
// the nodes in order, culls, updates each remaining mesh and passes it to Append, which converts
// it to screen pixels and opens a batch when texture or scissor changes. A focused field's caret
// takes the same path straight after its text, so it lands on top.
uint8_t ToByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Rounds outwards so partly covered pixels stay visible: 10.4 to 20.2 gives x 10 and width 11. An
// unclipped node gets the default scissor, and an inverted clip is held at size zero.
UiScissor ScissorFor(const UiNode& n, float scale) {
    if (!n.clipped) return {};
    const float x0 = std::floor(n.clip.min.x * scale), y0 = std::floor(n.clip.min.y * scale);
    const float x1 = std::ceil(n.clip.max().x * scale), y1 = std::ceil(n.clip.max().y * scale);
    return {int(x0), int(y0), int(std::max(0.0f, x1 - x0)), int(std::max(0.0f, y1 - y0))};
}

// True without rotation or skew, which is when moving a glyph quad to whole pixels makes sense.
bool AxisAligned(const glm::mat3& m) {
    return m[0].y == 0 && m[1].x == 0;
}

}  // namespace

void UiBatcher::Build(const UiLayout& layout, const UiBuildContext& base, Vec2 screen, UiDrawList& out,
                      UiBatchStats& stats) {
    out.Clear();
    out.screenWidth = int(screen.x);
    out.screenHeight = int(screen.y);
    stats = {};
    const UiRect screenRect{{0, 0}, screen};
    const InputField* focused = InputField::Focused();
    for (const UiCanvasEntry& canvas : layout.canvases()) {
        UiBuildContext ctx = base;
        // Text picks its glyph pixel size from this scale, so it must be set before UpdateMesh
        // runs.
        ctx.canvasScale = canvas.scale;
        glm::mat3 toPixels(1.0f);
        toPixels[0].x = toPixels[1].y = canvas.scale;
        for (uint32_t k = canvas.first; k < canvas.end; ++k) {
            const UiNode& n = layout.nodes()[k];
            Graphic* g = n.graphic;
            if (!g) continue;
            const UiRect bounds = TransformBounds(n.toCanvas, n.localRect());
            const UiRect pixels{bounds.min * canvas.scale, bounds.size * canvas.scale};
            // The clip is compared in canvas units and the screen in pixels, hence the two
            // rectangles. Testing before UpdateMesh spares skipped graphics a rebuild.
            if (g->FinalColor().a <= 0 || (n.clipped && !n.clip.Overlaps(bounds)) ||
                !screenRect.Overlaps(pixels)) {
                ++stats.culled;
                continue;
            }
            const UiMesh& mesh = g->UpdateMesh(ctx, n.localRect());
            // Applied right to left: element to canvas first, then canvas units to pixels.
            const glm::mat3 m = toPixels * n.toCanvas;
            const UiScissor scissor = ScissorFor(n, canvas.scale);
            const auto* text = dynamic_cast<const Text*>(g);
            Append(mesh, m, g->mainTexture(), scissor, text && AxisAligned(m), out);
            ++stats.graphics;
            // A culled text never gets here and so shows no caret. An empty one does, because
            // Append returning early does not end this pass.
            if (focused && text && focused->textComponent.Get() == text)
                AppendCaret(n, canvas.scale, scissor, out);
        }
    }
}

void UiBatcher::Append(const UiMesh& mesh, const glm::mat3& m, const UiTextureRef& texture,
                       const UiScissor& scissor, bool snapQuads, UiDrawList& out) {
    if (mesh.indices.empty()) return;
    // Looks at the last batch only, which keeps the draw order: textures A, B, A make three
    // batches.
    if (out.batches.empty() || !(out.batches.back().texture == texture) ||
        !(out.batches.back().scissor == scissor))
        out.batches.push_back({texture, scissor, uint32_t(out.indices.size()), 0});
    // Mesh indices count from 0; with 8 vertices already in the list, index 0 becomes 8.
    const auto base = uint32_t(out.vertices.size());
    const size_t first = out.vertices.size();
    for (const UiVertex& v : mesh.vertices) {
        UiDrawVertex d;
        d.position = TransformPoint(m, v.position);
        d.uv = v.uv;
        d.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
        out.vertices.push_back(d);
    }
    // Glyph bitmaps are drawn 1:1; moving each quad (4 vertices) so its top-left corner sits on a
    // whole pixel keeps them from being resampled.
    if (snapQuads && mesh.vertices.size() % 4 == 0) {
        for (size_t q = first; q + 3 < out.vertices.size(); q += 4) {
            const Vec2 corner = out.vertices[q + 3].position;
            // One shift for all four corners keeps the quad's size: a corner at (10.3, 20.6) moves
            // by (-0.3, 0.4).
            const Vec2 shift = glm::round(corner) - corner;
            for (size_t i = 0; i < 4; ++i) out.vertices[q + i].position += shift;
        }
    }
    for (uint32_t i : mesh.indices) out.indices.push_back(base + i);
    out.batches.back().indexCount += uint32_t(mesh.indices.size());
}

void UiBatcher::AppendCaret(const UiNode& n, float scale, const UiScissor& scissor, UiDrawList& out) {
    const InputField* field = InputField::Focused();
    UiRect caret;
    if (!field || !field->CaretRect(caret)) return;
    // caret_ is reused between builds, so the previous quad has to go first.
    caret_.Clear();
    caret_.AddQuad(caret.min, caret.max(), {0, 0}, {1, 1}, field->caretColor);
    glm::mat3 toPixels(1.0f);
    toPixels[0].x = toPixels[1].y = scale;
    Append(caret_, toPixels * n.toCanvas, {}, scissor, false, out);
}

}  // namespace fl::ui
