// The UI's draw list into the renderer's screen pass.
#include "engine/ui/UiScreenPass.h"

#include "engine/text/GlyphAtlas.h"

namespace fl::ui {

// Moves a UI draw list and the textures it samples to the back-end, or only counts them here.
// Submit brings the glyph texture up to date first, then appends the geometry and adds one command
// per batch, writing each picture when a batch first needs it or its version has changed. Textures
// are kept between frames. Both paths take the atlas's dirty rows, so one frame should use only
// one of them.
void UiScreenPass::Count(const UiDrawList& list, GlyphAtlas& atlas, UiRenderStats& stats) {
    stats.drawCalls = int(list.batches.size());
    stats.triangles = int(list.indices.size() / 3);
    int first = 0, last = 0;
    stats.textureUploads = atlas.TakeDirtyRows(first, last) ? 1 : 0;
}

void UiScreenPass::WriteGlyphs(GlyphAtlas& atlas, RenderBackend& backend, UiRenderStats& stats) {
    const bool fresh = !glyphs_ || atlas.width() != glyphs_->width() || atlas.height() != glyphs_->height() ||
                       atlas.generation() != glyphGeneration_;
    int first = 0, last = 0;
    const bool dirty = atlas.TakeDirtyRows(first, last);
    if (fresh) {
        // A new generation at the same size keeps the texture and rewrites all its rows; only a
        // changed size needs a new one.
        if (!glyphs_ || atlas.width() != glyphs_->width() || atlas.height() != glyphs_->height())
            glyphs_ = Texture::CreateStreamed(atlas.width(), atlas.height(), TextureFormat::Coverage8);
        backend.WriteTexture(glyphs_, atlas.pixels().data(), 0, atlas.height());
        glyphGeneration_ = atlas.generation();
        ++stats.textureUploads;
    } else if (dirty) {
        // The end row is exclusive: first 10 and last 14 write four rows.
        backend.WriteTexture(glyphs_, atlas.pixels().data(), first, last - first);
        ++stats.textureUploads;
    }
}

TexturePtr UiScreenPass::TextureFor(const UiTextureRef& ref, RenderBackend& backend, UiRenderStats& stats) {
    if (ref.kind == UiTextureRef::Kind::Glyphs) return glyphs_;
    if (ref.kind == UiTextureRef::Kind::White || !ref.rgba) return nullptr;  // plain white
    const UiTexture& picture = *ref.rgba;
    // Keyed by id, not address, so a new picture at a freed address can't pick up the old one's
    // texture.
    Picture& p = pictures_[picture.id()];
    if (!p.texture || p.version != picture.version()) {
        if (!p.texture || p.texture->width() != picture.width() || p.texture->height() != picture.height())
            p.texture = Texture::CreateStreamed(picture.width(), picture.height(), TextureFormat::Rgba8);
        // The picture's rows run from its top, and so do the UI's texture coordinates.
        backend.WriteTexture(p.texture, picture.pixels().data(), 0, picture.height());
        p.version = picture.version();
        // A weak reference, so this cache doesn't keep a picture's pixels alive; the entry goes in
        // a later sweep once the owner has expired.
        p.owner = ref.rgba;
        ++stats.textureUploads;
    }
    return p.texture;
}

void UiScreenPass::DropUnusedPictures() {
    std::erase_if(pictures_, [](const auto& entry) { return entry.second.owner.expired(); });
}

void UiScreenPass::Submit(const UiDrawList& list, GlyphAtlas& atlas, RenderBackend& backend, DrawList2D& out,
                          UiRenderStats& stats) {
    stats = {};
    WriteGlyphs(atlas, backend, stats);
    if (++frames_ % 300 == 0) DropUnusedPictures();
    if (list.batches.empty()) return;
    // Batches index from their own list's start, so base shifts them: with base 600, a batch
    // starting at 30 becomes 630.
    const uint32_t base = out.AppendGeometry(list.vertices.data(), list.vertices.size(), list.indices.data(),
                                             list.indices.size());
    for (const UiDrawBatch& b : list.batches) {
        const ClipRect clip{b.scissor.x, b.scissor.y, b.scissor.width, b.scissor.height};
        out.AddCommand(TextureFor(b.texture, backend, stats), clip, base + b.firstIndex, b.indexCount);
        ++stats.drawCalls;
        stats.triangles += int(b.indexCount / 3);
    }
}

}  // namespace fl::ui
