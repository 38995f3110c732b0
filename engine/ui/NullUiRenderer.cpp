// The counting UI back-end.
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/UiRenderer.h"

namespace fl::ui {

// Nothing is painted here: the stats come straight from the list, three indices to a triangle, so
// 12 indices count as 4.
void NullUiRenderer::Draw(const UiDrawList& list, GlyphAtlas& atlas, UiRenderStats& stats) {
    stats.drawCalls = int(list.batches.size());
    stats.triangles = int(list.indices.size() / 3);
    int first = 0, last = 0;
    stats.textureUploads = atlas.TakeDirtyRows(first, last) ? 1 : 0;
}

}  // namespace fl::ui
