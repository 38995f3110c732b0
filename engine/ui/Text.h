// Text: a label or paragraph in one font (with the per-script faces a font holds), size, colour and
// alignment; wrapped at the rectangle's width or running on; lines below the bottom dropped or kept;
// `<color=…>` spans when rich text is on; optionally shrunk to fit (best fit). The text is shaped
// again only when something shaping depends on changes (text, font, size, wrapping width...);
// colour changes and moves only rebuild the quads.
#pragma once

#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace fl::ui {

enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : uint8_t { Truncate, Overflow };

class Text : public Graphic {
  public:
    using BaseComponent = Graphic;

    std::string text;
    AssetRef<Font> font;  // null: Font::Default()
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool supportRichText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // Text in a right-to-left script: the horizontal alignment is mirrored (left and right swap,
    // centred stays), so a line starts at the side its script reads from. The rectangle stays put.
    bool rightToLeft = false;

    template <class V>
    void Visit(V& v) {
        VisitGraphic(v);
        v.Field("text", text);
        v.Field("font", font);
        v.Field("fontSize", fontSize);
        v.Field("alignment", alignment);
        v.Field("horizontalOverflow", horizontalOverflow);
        v.Field("verticalOverflow", verticalOverflow);
        v.Field("lineSpacing", lineSpacing);
        v.Field("supportRichText", supportRichText);
        v.Field("resizeTextForBestFit", resizeTextForBestFit);
        v.Field("resizeTextMinSize", resizeTextMinSize);
        v.Field("resizeTextMaxSize", resizeTextMaxSize);
        v.Field("rightToLeft", rightToLeft);
    }

    // The alignment text is laid out with: `alignment`, mirrored for right-to-left text.
    TextAnchor effectiveAlignment() const;

    UiTextureRef mainTexture() const override { return {UiTextureRef::Kind::Glyphs, nullptr}; }
    Vec2 LayoutSize(int axis, float width, const UiBuildContext& ctx) override;

    // The layout for the current rectangle (shaping first if needed).
    const TextLayout& layout() { return EnsureLayout(lastSize_); }
    const StyledText& styledText() const { return styled_; }
    // Font size in use (differs from fontSize with best fit).
    float usedFontSize() const { return usedSize_; }
    // For each glyph quad of mesh() (4 vertices each, in order), the code point it draws.
    const std::vector<uint32_t>& quadClusters() const { return quadClusters_; }
    // Where a caret after the text goes, in the element's space: baseline point and line height.
    Vec2 EndPosition() const;
    float lineHeight() const { return layout_.ascender() + layout_.descender(); }
    // How many times this text was shaped (tests and benchmarks check that drawing does not reshape).
    int shapeCount() const { return shapeCount_; }

  protected:
    void Populate(UiMesh& mesh, const UiRect& rect, const UiBuildContext& ctx) override;
    bool ContentChanged(const UiBuildContext& ctx) override;

  private:
    struct ShapeKey {
        const Font* font = nullptr;
        int fontSize = 0;
        TextAnchor alignment{};
        HorizontalWrapMode wrap{};
        VerticalWrapMode vertical{};
        float lineSpacing = 0;
        bool bestFit = false;
        int minSize = 0, maxSize = 0;
        bool operator==(const ShapeKey&) const = default;
    };
    const TextLayout& EnsureLayout(Vec2 size);
    void Shape(const Font& font, Vec2 size);
    TextLayoutSettings Settings(float size, Vec2 rectSize) const;
    const Font* ResolveFont() const;
    // What shaping depends on besides the text, as the element stands now.
    ShapeKey CurrentShapeKey(const Font* f) const;
    bool BuildQuads(UiMesh& mesh, const UiRect& rect, const UiBuildContext& ctx);

    StyledText styled_;
    std::string parsedSource_;
    bool parsedRich_ = false;
    bool parsedOnce_ = false;
    TextLayout layout_;
    ShapeKey shapedKey_;
    Vec2 shapedSize_{-1, -1};
    bool shaped_ = false;
    float usedSize_ = 0;
    Vec2 lastSize_{0, 0};
    UiRect builtRect_;
    uint64_t builtGeneration_ = 0;
    std::vector<uint32_t> quadClusters_;
    int shapeCount_ = 0;
};

}  // namespace fl::ui
