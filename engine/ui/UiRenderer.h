// UiRenderer: the back-end that puts a UI draw list on screen. The GL back-end draws with its own
// small 2D pipeline over whatever the 3D renderer left in the frame; the counting back-end (headless,
// no GL context) only counts, so the whole UI path still runs in tests and benchmarks.
#pragma once

#include "engine/ui/UiDrawList.h"

namespace fl {
class GlyphAtlas;
}

namespace fl::ui {

struct UiRenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int textureUploads = 0;
};

class UiRenderer {
  public:
    virtual ~UiRenderer() = default;
    virtual void Draw(const UiDrawList& list, GlyphAtlas& atlas, UiRenderStats& stats) = 0;
    virtual const char* name() const = 0;
};

// Counts what a real back-end would draw.
class NullUiRenderer : public UiRenderer {
  public:
    void Draw(const UiDrawList& list, GlyphAtlas& atlas, UiRenderStats& stats) override;
    const char* name() const override { return "null"; }
};

}  // namespace fl::ui
