// What both shapers share: the paragraph direction and the shared cache in front of them.
#include "engine/text/TextShaper.h"

#include "engine/text/ShapeCache.h"

namespace fl {

// Picks a paragraph's direction from its first strong character and shapes text through the shared
// cache. Digits, spaces and punctuation are passed over, and text with no strong character is
// left-to-right.
TextDirection TextShaper::DetectDirection(std::u32string_view paragraph) {
    for (char32_t c : paragraph) {
        if (Scripts::IsRightToLeft(c)) return TextDirection::RightToLeft;
        if (Scripts::IsLeftToRight(c)) return TextDirection::LeftToRight;
    }
    return TextDirection::LeftToRight;
}

bool TextShaper::Shape(const Font& font, float size, std::u32string_view text, const uint8_t* faces,
                       TextDirection direction, std::vector<ShapedGlyph>& out, std::string* error) {
    out.clear();
    if (text.empty()) return true;
    // `faces` must hold an entry for each code point of `text`. The key records no position, so
    // equal lines share a result wherever they occur.
    ShapeCache::Key key{font.id(), size, uint8_t(direction), std::u32string(text),
                        std::vector<uint8_t>(faces, faces + text.size())};
    ShapeCache& cache = ShapeCache::Shared();
    if (const auto* cached = cache.Find(key)) {
        out = *cached;
        return true;
    }
    if (!ShapeUncached(font, size, text, faces, direction, out, error)) return false;
    // Reached only on success, so a failed shape is tried again next time.
    cache.Put(std::move(key), out);
    return true;
}

}  // namespace fl
