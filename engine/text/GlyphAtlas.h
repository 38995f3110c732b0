// Rasterised glyphs packed into one single-channel (coverage) image in memory. Glyphs are drawn by
// FreeType on first use at an exact pixel size and kept. Uploading the image to a GPU texture is the
// renderer's job: it reads `pixels()` and the dirty rows. When the atlas is full it starts over
// (generation() changes) and texts fetch their glyphs again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fl {

class FontFace;

struct AtlasGlyph {
    uint16_t x = 0, y = 0;           // top-left of the bitmap in the atlas (rows go down)
    uint16_t width = 0, height = 0;  // 0 for blank glyphs (spaces)
    int16_t left = 0, top = 0;       // bitmap offset from the pen: right of it, above the baseline
};

class GlyphAtlas {
  public:
    explicit GlyphAtlas(int width = 2048, int height = 2048);

    // The glyph at `pixelSize` pixels per em; null when it cannot be rasterised or does not fit even
    // an empty atlas. May start the atlas over: compare generation() before and after a batch of calls.
    const AtlasGlyph* Get(FontFace& face, uint32_t glyph, int pixelSize);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint64_t generation() const { return generation_; }
    // Bumped whenever pixels change.
    uint64_t version() const { return version_; }
    // Rows [first, last) changed since the last call; empty when nothing did.
    bool TakeDirtyRows(int& first, int& last);
    size_t glyphCount() const { return glyphs_.size(); }
    int resets() const { return resets_; }

  private:
    struct Shelf {
        int y, height, x;
    };
    bool Place(int w, int h, int& x, int& y);
    void Reset();

    int width_, height_;
    std::vector<uint8_t> pixels_;
    std::vector<Shelf> shelves_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    uint64_t generation_ = 1;
    uint64_t version_ = 1;
    int dirtyFirst_ = 0, dirtyLast_ = 0;
    int resets_ = 0;
};

}  // namespace fl
