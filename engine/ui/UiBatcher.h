// UiBatcher: walks the laid-out elements in draw order, has each graphic bring its mesh up to date,
// and appends the meshes in screen pixels to the draw list, merging neighbours that share a texture
// and clip rectangle. Elements entirely outside their mask or the screen, and fully transparent ones,
// are skipped. Glyph quads are moved to whole pixels so text stays sharp.
#pragma once

#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiLayout.h"

namespace fl::ui {

struct UiBatchStats {
    int graphics = 0;  // graphics drawn
    int culled = 0;    // graphics skipped: clipped away, off screen or transparent
};

class UiBatcher {
  public:
    void Build(const UiLayout& layout, const UiBuildContext& context, Vec2 screen, UiDrawList& out,
               UiBatchStats& stats);

  private:
    void Append(const UiMesh& mesh, const glm::mat3& toPixels, const UiTextureRef& texture,
                const UiScissor& scissor, bool snapQuads, UiDrawList& out);
    void AppendCaret(const UiNode& node, float scale, const UiScissor& scissor, UiDrawList& out);
    UiMesh caret_;
};

}  // namespace fl::ui
