// Text shaping on change, and glyph quads from the atlas at the exact pixel size.
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/text/GlyphAtlas.h"

namespace fl::ui {

// Shapes text into a layout when something it depends on has changed, then turns that layout into
// glyph quads. LayoutSize and Populate both go through EnsureLayout, which chooses between
// reshaping, realigning and reusing. Shape sets usedSize_, from which BuildQuads derives the pixel
// size, so the layout has to be ensured before quads are built. Populate records the atlas
// generation it ended with, and ContentChanged compares it to notice that the atlas has started
// over.
const Font* Text::ResolveFont() const {
    if (font) return font.get();
    static const AssetRef<Font> fallback = Font::Default();
    return fallback.get();
}

TextAnchor Text::effectiveAlignment() const {
    if (!rightToLeft) return alignment;
    const int a = static_cast<int>(alignment);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    // a - column is the start of the row and 2 - column the mirrored place in it: 5 (column 2)
    // becomes 3, and 4 (column 1) stays 4.
    return static_cast<TextAnchor>(a - column + (2 - column));
}

TextLayoutSettings Text::Settings(float size, Vec2 rectSize) const {
    TextLayoutSettings s;
    s.fontSize = size;
    s.alignment = effectiveAlignment();
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncateVertical = verticalOverflow == VerticalWrapMode::Truncate;
    s.lineSpacing = lineSpacing;
    s.rectMin = {0, 0};
    s.rectSize = rectSize;
    return s;
}

Text::ShapeKey Text::CurrentShapeKey(const Font* f) const {
    return {f,
            fontSize,
            effectiveAlignment(),
            horizontalOverflow,
            verticalOverflow,
            lineSpacing,
            resizeTextForBestFit,
            resizeTextMinSize,
            resizeTextMaxSize};
}

// Has to cover the same text and key conditions as EnsureLayout, or a change would go undrawn. The
// rectangle's size is not part of this test.
bool Text::ContentChanged(const UiBuildContext& ctx) {
    const Font* f = ResolveFont();
    const ShapeKey key = CurrentShapeKey(f);
    return !parsedOnce_ || text != parsedSource_ || supportRichText != parsedRich_ || !shaped_ ||
           key != shapedKey_ || (ctx.atlas && ctx.atlas->generation() != builtGeneration_);
}

// Parses if the source changed, then shapes only if the key or a dimension that matters differs.
// Without a font it returns the layout as it stands.
const TextLayout& Text::EnsureLayout(Vec2 size) {
    if (!parsedOnce_ || text != parsedSource_ || supportRichText != parsedRich_) {
        RichText::Parse(text, supportRichText, styled_);
        parsedSource_ = text;
        parsedRich_ = supportRichText;
        parsedOnce_ = true;
        // The key does not contain the text, so new content has to force shaping here.
        shaped_ = false;
    }
    lastSize_ = size;
    const Font* f = ResolveFont();
    if (!f) return layout_;
    const ShapeKey key = CurrentShapeKey(f);
    // Width matters only when lines wrap or the size is fitted, height only when lines are dropped
    // or the size is fitted. Other size changes take the cheaper Realign path.
    const bool widthShapes = horizontalOverflow == HorizontalWrapMode::Wrap || resizeTextForBestFit;
    const bool heightShapes = verticalOverflow == VerticalWrapMode::Truncate || resizeTextForBestFit;
    if (!shaped_ || key != shapedKey_ || (widthShapes && size.x != shapedSize_.x) ||
        (heightShapes && size.y != shapedSize_.y)) {
        shapedKey_ = key;
        Shape(*f, size);
    } else if (size != shapedSize_) {
        layout_.Realign(Settings(usedSize_, size));
        shapedSize_ = size;
    }
    return layout_;
}

void Text::Shape(const Font& f, Vec2 size) {
    ++shapeCount_;
    shaped_ = true;
    shapedSize_ = size;
    float chosen = float(std::max(fontSize, 1));
    if (resizeTextForBestFit) {
        // The largest whole size between min and max at which everything fits.
        int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize), best = lo;
        // Binary search, relying on smaller sizes fitting whenever a larger one does. With 10 to
        // 40 it tries 25 first, then goes on in 26 to 40 or 10 to 24. `best` starts at the
        // minimum, which is used even if nothing fits.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            layout_.Build(f, styled_.text, Settings(float(mid), size));
            if (layout_.fits()) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        chosen = float(best);
    }
    usedSize_ = chosen;
    // Needed after the search too, since the last size tried may be one that did not fit.
    layout_.Build(f, styled_.text, Settings(chosen, size));
}

Vec2 Text::LayoutSize(int axis, float width, const UiBuildContext&) {
    if (axis == 0) {
        // The unwrapped width does not depend on the width given; measure at the last one.
        EnsureLayout(lastSize_.x > 0 ? lastSize_ : Vec2(1e6f, lastSize_.y));
        return {0, layout_.preferredWidth()};
    }
    // Height follows from the width through wrapping, so this shapes at the width given and stores
    // it in lastSize_.
    EnsureLayout({width, lastSize_.y});
    return {0, layout_.preferredHeight()};
}

// Relies on the rectangle of the last Populate, so a move shows up here only after the mesh is
// rebuilt.
Vec2 Text::EndPosition() const {
    return builtRect_.min + layout_.endPosition();
}

void Text::Populate(UiMesh& mesh, const UiRect& rect, const UiBuildContext& ctx) {
    EnsureLayout(rect.size);
    builtRect_ = rect;
    quadClusters_.clear();
    if (!ctx.atlas || !shapedKey_.font) return;
    // A full atlas starts over while glyphs are fetched: build once more against the fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        mesh.Clear();
        // Cleared along with the mesh so an abandoned attempt leaves no entries without a quad.
        quadClusters_.clear();
        if (BuildQuads(mesh, rect, ctx)) break;
    }
    builtGeneration_ = ctx.atlas->generation();
}

bool Text::BuildQuads(UiMesh& mesh, const UiRect& rect, const UiBuildContext& ctx) {
    GlyphAtlas& atlas = *ctx.atlas;
    const uint64_t generation = atlas.generation();
    // Glyphs are fetched in whole pixels: size 14 at scale 1.5 asks for 21, and unitsPerPixel is
    // then 14 / 21, about 0.67.
    const int pixelSize = std::max(1, int(std::lround(usedSize_ * ctx.canvasScale)));
    const float unitsPerPixel = usedSize_ / float(pixelSize);
    const Vec2 atlasSize(float(atlas.width()), float(atlas.height()));
    const Color base = FinalColor();
    for (const LaidGlyph& g : layout_.glyphs()) {
        const AtlasGlyph* entry = atlas.Get(*shapedKey_.font->face(g.face).face, g.glyph, pixelSize);
        // Get may have restarted the atlas, which makes the texture coordinates of earlier quads
        // stale. Returning false has Populate begin again.
        if (atlas.generation() != generation) return false;
        // Glyphs without a picture add no quad, so quads and glyphs can differ in number;
        // quadClusters_ keeps the link.
        if (!entry || entry->width == 0) continue;
        const AtlasGlyph a = *entry;
        const Vec2 topLeft = rect.min + g.pen + Vec2(float(a.left), float(a.top)) * unitsPerPixel;
        const Vec2 size = Vec2(float(a.width), float(a.height)) * unitsPerPixel;
        Color c = base;
        // A span replaces the text's own colour but still takes the tint, and its alpha is scaled
        // by the final alpha of the element.
        if (const Color* span = styled_.SpanColor(g.cluster))
            c = {span->r * tint().r, span->g * tint().g, span->b * tint().b, span->a * base.a};
        mesh.AddQuad({topLeft.x, topLeft.y - size.y}, {topLeft.x + size.x, topLeft.y},
                     Vec2(a.x, a.y) / atlasSize,
                     Vec2(float(a.x + a.width), float(a.y + a.height)) / atlasSize, c);
        quadClusters_.push_back(g.cluster);
    }
    return true;
}

}  // namespace fl::ui
