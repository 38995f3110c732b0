// GlUiRenderer: draws the UI with OpenGL 3.3 core or OpenGL ES 3.0 (through libepoxy) into the
// current framebuffer: one shader (texture times vertex colour), one streamed vertex buffer, alpha
// blending, scissor clipping. The glyph atlas is a one-channel texture read as alpha; RGBA textures
// are uploaded on first use and after every change. GL state it touches is put back afterwards.
// Needs the GL context to be current on this thread whenever Draw is called.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/ui/UiRenderer.h"

namespace fl::ui {

class GlUiRenderer : public UiRenderer {
  public:
    GlUiRenderer();
    ~GlUiRenderer() override;
    void Draw(const UiDrawList& list, GlyphAtlas& atlas, UiRenderStats& stats) override;
    const char* name() const override { return "gl"; }

  private:
    struct TextureEntry {
        unsigned id = 0;
        uint32_t version = 0;
        std::weak_ptr<const UiTexture> owner;
    };
    bool Init();
    unsigned TextureFor(const UiTextureRef& ref, UiRenderStats& stats);
    void UploadGlyphs(GlyphAtlas& atlas, UiRenderStats& stats);
    void DropUnusedTextures();

    bool ready_ = false, failed_ = false;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
    int screenUniform_ = -1, textureUniform_ = -1;
    unsigned white_ = 0, glyphs_ = 0;
    int glyphWidth_ = 0, glyphHeight_ = 0;
    uint64_t glyphGeneration_ = 0;
    std::unordered_map<uint64_t, TextureEntry> textures_;
    int frames_ = 0;
};

}  // namespace fl::ui
