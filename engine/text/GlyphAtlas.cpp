// Shelf packing: glyphs of similar height share a row, which suits text (many glyphs, few sizes).
#include "engine/text/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/text/FontFace.h"

namespace fl {

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into the neighbour
}

GlyphAtlas::GlyphAtlas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), 0) {}

// Forgets every placement, so positions and entries handed out earlier no longer hold. All rows
// are marked dirty because the cleared pixels have to replace the old ones everywhere.
void GlyphAtlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelves_.clear();
    glyphs_.clear();
    ++generation_;
    ++version_;
    ++resets_;
    dirtyFirst_ = 0;
    dirtyLast_ = height_;
}

// Uses the first shelf that fits, else opens a new one below the last. On a shelf 30 high, a glyph
// of 17 rows counts as 18 with padding and is accepted, since 180 is not below 180; one of 16 rows
// is too short and goes elsewhere.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    const int pw = w + kPadding, ph = h + kPadding;
    for (Shelf& shelf : shelves_) {
        // A shelf takes glyphs up to its height and not much shorter, so rows stay full.
        if (ph > shelf.height || ph * 10 < shelf.height * 6 || shelf.x + pw > width_) continue;
        x = shelf.x;
        y = shelf.y;
        shelf.x += pw;
        return true;
    }
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (top + ph > height_ || pw > width_) return false;
    shelves_.push_back({top, ph, pw});
    x = 0;
    y = top;
    return true;
}

// Returns the cached entry or renders the glyph and stores it. Null means FreeType failed or the
// glyph cannot fit. Glyphs without pixels, such as a space, are cached too but take no room. A
// call that starts the atlas over invalidates pointers from earlier calls.
const AtlasGlyph* GlyphAtlas::Get(FontFace& face, uint32_t glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1023);
    // The glyph index fills the low 32 bits, the size the next 10 and the face id the bits from 42
    // up. The clamp to 1023 keeps the size from running into the id.
    const uint64_t key = (uint64_t(face.id()) << 42) | (uint64_t(pixelSize) << 32) | glyph;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    face.SetPixelSize(float(pixelSize));
    FT_Face ft = face.ft();
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    AtlasGlyph entry;
    entry.width = uint16_t(bitmap.width);
    entry.height = uint16_t(bitmap.rows);
    entry.left = int16_t(ft->glyph->bitmap_left);
    entry.top = int16_t(ft->glyph->bitmap_top);
    if (entry.width > 0 && entry.height > 0) {
        int x = 0, y = 0;
        // The rendered bitmap belongs to FreeType, so it survives Reset and can be placed again. A
        // second failure means the glyph with its padding is larger than the whole atlas.
        if (!Place(entry.width, entry.height, x, y)) {
            Reset();
            if (!Place(entry.width, entry.height, x, y)) return nullptr;
            std::fprintf(stderr, "text: glyph atlas %dx%d full, started over\n", width_, height_);
        }
        for (unsigned row = 0; row < bitmap.rows; ++row)
            std::memcpy(&pixels_[size_t(y + int(row)) * size_t(width_) + size_t(x)],
                        bitmap.buffer + ptrdiff_t(row) * bitmap.pitch, bitmap.width);
        entry.x = uint16_t(x);
        entry.y = uint16_t(y);
        // Equal bounds mean nothing is pending. Otherwise the range grows to cover both areas:
        // rows 10 to 30 joined with 40 to 52 become 10 to 52, including the untouched rows
        // between.
        if (dirtyFirst_ == dirtyLast_) {
            dirtyFirst_ = y;
            dirtyLast_ = y + entry.height;
        } else {
            dirtyFirst_ = std::min(dirtyFirst_, y);
            dirtyLast_ = std::max(dirtyLast_, y + int(entry.height));
        }
        ++version_;
    }
    return &glyphs_.emplace(key, entry).first->second;
}

// Hands over the changed rows as a half-open range, `last` excluded, and clears it, so each change
// is reported once. When it returns false the arguments are left as they were.
bool GlyphAtlas::TakeDirtyRows(int& first, int& last) {
    if (dirtyFirst_ == dirtyLast_) return false;
    first = dirtyFirst_;
    last = dirtyLast_;
    dirtyFirst_ = dirtyLast_ = 0;
    return true;
}

}  // namespace fl
