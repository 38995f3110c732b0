// Paragraphs, line breaking, alignment.
#include "engine/text/TextLayout.h"

#include <algorithm>

namespace fl {

namespace {
// Build splits the text at newlines and hands each paragraph to LayParagraph, which shapes it
// whole, measures it and, if it is too wide, has BreakLines choose the ranges. EmitLine then
// appends the glyphs in `shaped_` as one line placed at the origin. Align runs last, since block
// height and vertical position depend on the total number of lines. Ranges and stored clusters
// index the whole text, while shaped clusters and the per-character arrays count from the start of
// the piece that was shaped.
constexpr float kSlack = 0.01f;  // widths are sums of floats; a text exactly as wide as its box fits
}

bool TextLayout::Build(const Font& font, std::u32string_view text, const TextLayoutSettings& s,
                       std::string* error) {
    glyphs_.clear();
    lines_.clear();
    preferredWidth_ = preferredHeight_ = 0;
    brokeWord_ = false;
    const FaceMetrics metrics = font.LineMetrics(s.fontSize);
    ascender_ = metrics.ascender;
    descender_ = metrics.descender;
    lineAdvance_ = metrics.lineHeight * s.lineSpacing;
    // Faces are assigned once for the whole text, so paragraphs and lines can point into `faces_`
    // at their own start index.
    font.AssignFaces(text, faces_);
    uint32_t begin = 0;
    for (;;) {
        const size_t newline = text.find(U'\n', begin);
        const uint32_t end = newline == std::u32string_view::npos ? uint32_t(text.size()) : uint32_t(newline);
        if (!LayParagraph(font, text, {begin, end}, s, error)) {
            glyphs_.clear();
            lines_.clear();
            return false;
        }
        if (newline == std::u32string_view::npos) break;
        // A trailing newline still opens a paragraph: "a\n" gives the ranges 0 to 1 and 2 to 2,
        // the second being an empty line.
        begin = end + 1;
    }
    Align(s);
    return true;
}

bool TextLayout::LayParagraph(const Font& font, std::u32string_view text, Range p,
                              const TextLayoutSettings& s, std::string* error) {
    uint32_t end = p.end;
    if (end > p.begin && text[end - 1] == U'\r') --end;  // files written with CR LF
    while (end > p.begin && Scripts::IsSpace(text[end - 1])) --end;
    const std::u32string_view paragraph = text.substr(p.begin, end - p.begin);
    // Wrapped lines reuse this direction, so a line of Latin words inside an Arabic paragraph is
    // still laid out right-to-left.
    const TextDirection dir = TextShaper::DetectDirection(paragraph);
    if (!TextShaper::Shape(font, s.fontSize, paragraph, faces_.data() + p.begin, dir, shaped_, error))
        return false;
    float width = 0;
    for (const ShapedGlyph& g : shaped_) width += g.advance;
    // Taken before wrapping, so it reports the width the paragraph would need on a single line.
    preferredWidth_ = std::max(preferredWidth_, width);
    if (!s.wrap || width <= s.rectSize.x + kSlack)
        return EmitLine(font, text, {p.begin, end}, dir, s, nullptr);

    const uint32_t n = end - p.begin;
    charWidth_.assign(n, 0);
    clusterStart_.assign(n, 0);
    for (const ShapedGlyph& g : shaped_) {
        // A cluster's whole advance goes to its first code point. If two letters share one glyph
        // of advance 10, they get widths 10 and 0 and only the first is marked as a start, so no
        // ordinary break falls between them.
        charWidth_[g.cluster] += g.advance;
        clusterStart_[g.cluster] = 1;
    }
    BreakLines(text, {p.begin, end}, s.rectSize.x);
    // Left-to-right lines are runs of the paragraph's glyphs as they stand; lines with right-to-left
    // text are shaped again, since bidi reordering works line by line.
    const bool anyRtl = std::any_of(paragraph.begin(), paragraph.end(), Scripts::IsRightToLeft);
    // `shaped_` is refilled for each line below, so the paragraph's glyphs need a copy of their
    // own.
    if (!anyRtl) paragraphGlyphs_ = shaped_;
    for (const Range& line : breaks_) {
        if (anyRtl) {
            const std::u32string_view part = text.substr(line.begin, line.end - line.begin);
            if (!TextShaper::Shape(font, s.fontSize, part, faces_.data() + line.begin, dir, shaped_, error))
                return false;
        } else {
            // Clusters are made relative to the line, as a fresh shape would give them, and
            // EmitLine adds the line's start back. With a paragraph at 10 and a line from 14 to
            // 18, `lo` is 4, cluster 5 becomes 1 and is stored as 15.
            const uint32_t lo = line.begin - p.begin, hi = line.end - p.begin;
            shaped_.clear();
            for (const ShapedGlyph& g : paragraphGlyphs_)
                if (g.cluster >= lo && g.cluster < hi) {
                    shaped_.push_back(g);
                    shaped_.back().cluster -= lo;
                }
        }
        EmitLine(font, text, line, dir, s, nullptr);
    }
    return true;
}

void TextLayout::BreakLines(std::u32string_view text, Range p, float maxWidth) {
    breaks_.clear();
    const uint32_t n = p.end - p.begin;
    auto at = [&](uint32_t i) { return text[p.begin + i]; };
    auto canBreakBefore = [&](uint32_t i) {
        // A break falls after the last space of a run, not before or within it.
        if (!clusterStart_[i] || Scripts::IsSpace(at(i))) return false;
        const char32_t prev = at(i - 1), cur = at(i);
        if (Scripts::IsSpace(prev)) return true;
        if (Scripts::NoBreakBefore(cur) || Scripts::NoBreakAfter(prev)) return false;
        if (Scripts::BreaksAnywhere(prev) || Scripts::BreaksAnywhere(cur)) return true;
        // "well-known" may break after the hyphen, but a hyphen that starts the paragraph or
        // follows a space stays with what comes next, as in "-5".
        return (prev == U'-' || prev == U'/') && i >= 2 && !Scripts::IsSpace(at(i - 2));
    };
    uint32_t lineStart = 0;
    while (lineStart < n) {
        float w = 0;
        uint32_t lastBreak = 0;
        uint32_t i = lineStart;
        for (; i < n; ++i) {
            // Noted before the width test, so a break right in front of the character that
            // overflows still counts. With widths of 10 and a limit of 45, "ab cd" overflows at d,
            // breaks at index 3 and yields the range 0 to 2 once the space is trimmed.
            if (i > lineStart && canBreakBefore(i)) lastBreak = i;
            const float next = w + charWidth_[i];
            // Spaces may hang over the edge, and the first code point is accepted at any width, so
            // each line consumes something and the loop ends.
            if (next > maxWidth + kSlack && i > lineStart && !Scripts::IsSpace(at(i))) break;
            w = next;
        }
        uint32_t lineEnd = n;
        if (i < n && lastBreak > lineStart) {
            lineEnd = lastBreak;
        } else if (i < n) {
            // One word wider than the line: cut it at the last whole cluster that fits.
            lineEnd = i;
            while (lineEnd > lineStart + 1 && !clusterStart_[lineEnd]) --lineEnd;
            // Align turns this into a false fits(), even when the height is sufficient.
            brokeWord_ = true;
        }
        uint32_t trimmed = lineEnd;
        while (trimmed > lineStart && Scripts::IsSpace(at(trimmed - 1))) --trimmed;
        breaks_.push_back({p.begin + lineStart, p.begin + trimmed});
        lineStart = lineEnd;
        while (lineStart < n && Scripts::IsSpace(at(lineStart))) ++lineStart;  // spaces at a break vanish
    }
}

bool TextLayout::EmitLine(const Font&, std::u32string_view, Range range, TextDirection dir,
                          const TextLayoutSettings&, std::string*) {
    TextLine line;
    line.firstGlyph = uint32_t(glyphs_.size());
    line.charBegin = range.begin;
    line.charEnd = range.end;
    line.direction = dir;
    float x = 0;
    for (const ShapedGlyph& g : shaped_) {
        // Pens are relative to a line at left 0 and baseline 0 until Align moves them.
        glyphs_.push_back({g.glyph, g.cluster + range.begin, Vec2(x + g.xOffset, g.yOffset), g.face});
        x += g.advance;
    }
    line.glyphCount = uint32_t(glyphs_.size()) - line.firstGlyph;
    line.width = x;
    lines_.push_back(line);
    return true;
}

void TextLayout::Align(const TextLayoutSettings& s) {
    const size_t n = lines_.size();
    // Only the gaps between baselines use the line advance: three lines with advance 20, ascender
    // 12 and descender 4 need 2 * 20 + 16 = 56.
    preferredHeight_ = n ? float(n - 1) * lineAdvance_ + ascender_ + descender_ : 0;
    fits_ = !brokeWord_ && preferredHeight_ <= s.rectSize.y + 0.5f;
    // MiddleRight is 5, which gives row 1 and column 2.
    const int row = int(s.alignment) / 3, col = int(s.alignment) % 3;
    const float top = s.rectMin.y + s.rectSize.y, bottom = s.rectMin.y;
    const float blockTop = row == 0   ? top
                           : row == 1 ? top - (s.rectSize.y - preferredHeight_) * 0.5f
                                      : bottom + preferredHeight_;
    for (size_t k = 0; k < n; ++k) {
        TextLine& line = lines_[k];
        const float baseline = blockTop - ascender_ - float(k) * lineAdvance_;
        // y grows upwards, so a line is too low when its bottom is less than the box's. Later
        // lines lie lower still and their glyphs follow in the array, so both arrays are cut here,
        // and the loop must stop because `n` is the old count.
        if (s.truncateVertical && k > 0 && baseline - descender_ < bottom - 0.5f) {
            glyphs_.resize(line.firstGlyph);
            lines_.resize(k);
            break;
        }
        if (line.width > s.rectSize.x + kSlack) fits_ = false;
        const float left = col == 0   ? s.rectMin.x
                           : col == 1 ? s.rectMin.x + (s.rectSize.x - line.width) * 0.5f
                                      : s.rectMin.x + s.rectSize.x - line.width;
        // Glyph pens are kept absolute: move them by the change of the line's place.
        const Vec2 shift(left - line.left, baseline - line.baseline);
        for (uint32_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g)
            glyphs_[g].pen += shift;
        line.left = left;
        line.baseline = baseline;
    }
    if (lines_.empty()) {
        endPosition_ = {s.rectMin.x, top - ascender_};
    } else {
        const TextLine& last = lines_.back();
        const bool rtl = last.direction == TextDirection::RightToLeft;
        // Right-to-left text ends at its left edge, so the caret goes there.
        endPosition_ = {rtl ? last.left : last.left + last.width, last.baseline};
    }
}

}  // namespace fl
