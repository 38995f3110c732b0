// UiScreenPass: hands the UI's draw list to the render back-end, as one of the renderer's screen
// passes. It keeps the GPU side of what the UI samples — the glyph atlas as a coverage texture, the
// UI's pictures as RGBA textures — and writes them through the back-end when they change: the atlas
// whole when it is new or started over, else its dirty rows; a picture on first use and after every
// change. Without a renderer (UI tests, benchmarks) Count says what would have been drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/DrawList2D.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace fl {
class GlyphAtlas;
}

namespace fl::ui {

struct UiRenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int textureUploads = 0;
};

class UiScreenPass {
  public:
    // Writes the textures `list` needs and appends it to `out`, one command per batch.
    void Submit(const UiDrawList& list, GlyphAtlas& atlas, RenderBackend& backend, DrawList2D& out,
                UiRenderStats& stats);
    // What Submit would draw, with no back-end (the atlas's dirty rows count as one upload).
    static void Count(const UiDrawList& list, GlyphAtlas& atlas, UiRenderStats& stats);

  private:
    struct Picture {
        std::weak_ptr<const UiTexture> owner;
        std::shared_ptr<Texture> texture;
        uint32_t version = 0;
    };
    void WriteGlyphs(GlyphAtlas& atlas, RenderBackend& backend, UiRenderStats& stats);
    TexturePtr TextureFor(const UiTextureRef& ref, RenderBackend& backend, UiRenderStats& stats);
    void DropUnusedPictures();

    std::shared_ptr<Texture> glyphs_;
    uint64_t glyphGeneration_ = 0;
    std::unordered_map<uint64_t, Picture> pictures_;
    int frames_ = 0;
};

}  // namespace fl::ui
