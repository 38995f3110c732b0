// Graphic: the base of everything the UI draws (Image, RawImage, Text). A graphic builds its mesh in
// its own space (origin at the pivot) and keeps it until something it depends on changes: its
// rectangle, colour, tint, content, or the canvas scale. Effects reach the vertices through a mesh
// modifier (a gradient sets vertex colours), which runs after every rebuild.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiTexture.h"

namespace fl {
class GlyphAtlas;
}

namespace fl::ui {

// Which texture a graphic samples: plain white, an RGBA texture, or the glyph atlas (coverage only).
struct UiTextureRef {
    enum class Kind : uint8_t { White, Rgba, Glyphs };
    Kind kind = Kind::White;
    std::shared_ptr<const UiTexture> rgba;
    bool operator==(const UiTextureRef& o) const { return kind == o.kind && rgba == o.rgba; }
};

// What a graphic needs from the UI system while it builds.
struct UiBuildContext {
    GlyphAtlas* atlas = nullptr;
    float canvasScale = 1;  // pixels per canvas unit
};

class Graphic : public Component {
  public:
    using BaseComponent = Graphic;

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    template <class V>
    void VisitGraphic(V& v) {
        v.Field("color", color);
        v.Field("raycastTarget", raycastTarget);
    }

    using MeshModifier = std::function<void(UiMesh& mesh, const UiRect& rect)>;
    void SetMeshModifier(MeshModifier modifier) {
        modifier_ = std::move(modifier);
        dirty_ = true;
    }
    // Forces a rebuild on the next frame (after changing what a modifier does).
    void SetVerticesDirty() { dirty_ = true; }
    // The mesh as last built (in the graphic's own space).
    const UiMesh& mesh() const { return mesh_; }

    // A colour multiplied in by buttons and sliders (pressed, disabled); not saved with the object.
    void SetTint(const Color& tint) { tint_ = tint; }
    const Color& tint() const { return tint_; }
    Color FinalColor() const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    }

    // --- used by the UI system ---
    // Rebuilds the mesh when needed; returns it.
    const UiMesh& UpdateMesh(const UiBuildContext& ctx, const UiRect& rect);
    virtual UiTextureRef mainTexture() const = 0;
    // Minimum and preferred size along an axis (0 x, 1 y) for layout groups; `width` is the width the
    // element got (for texts, whose height depends on it).
    virtual Vec2 LayoutSize(int axis, float width, const UiBuildContext& ctx);

  protected:
    // Fills `mesh` for `rect`; FinalColor() is the colour to use.
    virtual void Populate(UiMesh& mesh, const UiRect& rect, const UiBuildContext& ctx) = 0;
    // True when content the mesh was built from changed since the last build (the base class already
    // watches the rectangle, colour, tint and scale).
    virtual bool ContentChanged(const UiBuildContext& ctx) = 0;

  private:
    UiMesh mesh_;
    MeshModifier modifier_;
    Color tint_{1, 1, 1, 1};
    UiRect builtRect_;
    Color builtColor_{-1, -1, -1, -1};
    float builtScale_ = -1;
    bool dirty_ = true;
};

}  // namespace fl::ui
