// Shaping one line of text with libraqm (HarfBuzz for glyph choice and joining, FriBidi for the
// right-to-left runs). The caller has chosen a face per code point; runs of one face are handed to
// raqm as face ranges, since raqm does no font fallback of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Font.h"

namespace fl {

enum class TextDirection : uint8_t { LeftToRight, RightToLeft };

struct ShapedGlyph {
    uint32_t glyph = 0;    // glyph index in its face; 0 is the missing-glyph box
    uint32_t cluster = 0;  // index of the first code point (of the shaped text) this glyph draws
    float xOffset = 0, yOffset = 0;
    float advance = 0;
    uint8_t face = 0;  // index into the font's faces
};

class TextShaper {
  public:
    // Shapes `text` (no line breaks) at `size` pixels per em; glyphs come out in visual order, left
    // to right on screen. `faces[i]` is the face of text[i]. False with `error` when raqm refuses.
    // Results are kept in the shared ShapeCache.
    static bool Shape(const Font& font, float size, std::u32string_view text, const uint8_t* faces,
                      TextDirection direction, std::vector<ShapedGlyph>& out, std::string* error = nullptr);
    // The same without looking in (or filling) the shared ShapeCache.
    static bool ShapeUncached(const Font& font, float size, std::u32string_view text, const uint8_t* faces,
                              TextDirection direction, std::vector<ShapedGlyph>& out,
                              std::string* error = nullptr);
    // The paragraph direction: that of the first strong character, left to right when there is none.
    static TextDirection DetectDirection(std::u32string_view paragraph);
};

}  // namespace fl
