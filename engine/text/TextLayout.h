// Lays a text out in a rectangle: paragraphs at '\n', lines wrapped at break opportunities
// (spaces; between ideographs and kana, respecting closing and opening punctuation; inside a word
// only when the word alone is wider than the line), each line shaped and ordered by TextShaper in its
// paragraph's direction, then aligned. Coordinates are the caller's (y up); sizes are in the units
// the font size is given in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/TextShaper.h"

namespace fl {

// Where a text sits in its rectangle (row-major: upper, middle, lower; left, centre, right).
enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextLayoutSettings {
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;               // false: lines run past the right edge
    bool truncateVertical = false;  // true: lines below the bottom edge are dropped (the first is kept)
    float lineSpacing = 1;
    Vec2 rectMin{0, 0};  // bottom-left corner
    Vec2 rectSize{0, 0};
};

struct LaidGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;  // index of the code point in the whole text
    Vec2 pen{0, 0};        // glyph origin on the baseline, offsets applied
    uint8_t face = 0;
};

struct TextLine {
    uint32_t firstGlyph = 0, glyphCount = 0;
    uint32_t charBegin = 0, charEnd = 0;  // code points of the line, trailing spaces excluded
    float left = 0, width = 0, baseline = 0;
    TextDirection direction = TextDirection::LeftToRight;
};

class TextLayout {
  public:
    // Lays `text` out with `font`; false with `error` if shaping failed (the layout is then empty).
    bool Build(const Font& font, std::u32string_view text, const TextLayoutSettings& settings,
               std::string* error = nullptr);

    const std::vector<LaidGlyph>& glyphs() const { return glyphs_; }
    const std::vector<TextLine>& lines() const { return lines_; }
    // Width of the widest paragraph unwrapped, and the height of all lines as wrapped.
    float preferredWidth() const { return preferredWidth_; }
    float preferredHeight() const { return preferredHeight_; }
    // Moves the lines to a new rectangle of the same width (alignment and box height may differ)
    // without shaping again. Not for truncated layouts: lines dropped at the bottom stay dropped.
    void Realign(const TextLayoutSettings& settings) { Align(settings); }
    // Whether every line fitted the rectangle (width when wrapping, height always).
    bool fits() const { return fits_; }
    // Where a caret after the last code point goes: on the last line's baseline.
    Vec2 endPosition() const { return endPosition_; }
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }

  private:
    struct Range {
        uint32_t begin, end;
    };
    bool LayParagraph(const Font& font, std::u32string_view text, Range paragraph,
                      const TextLayoutSettings& s, std::string* error);
    void BreakLines(std::u32string_view text, Range paragraph, float maxWidth);
    bool EmitLine(const Font& font, std::u32string_view text, Range line, TextDirection dir,
                  const TextLayoutSettings& s, std::string* error);
    void Align(const TextLayoutSettings& s);

    std::vector<LaidGlyph> glyphs_;
    std::vector<TextLine> lines_;
    std::vector<uint8_t> faces_;
    std::vector<ShapedGlyph> shaped_;
    std::vector<ShapedGlyph> paragraphGlyphs_;
    std::vector<float> charWidth_;
    std::vector<uint8_t> clusterStart_;
    std::vector<Range> breaks_;
    float preferredWidth_ = 0, preferredHeight_ = 0;
    float ascender_ = 0, descender_ = 0, lineAdvance_ = 0;
    bool fits_ = true;
    bool brokeWord_ = false;  // a word had to be cut: the text does not fit at this width
    Vec2 endPosition_{0, 0};
};

}  // namespace fl
