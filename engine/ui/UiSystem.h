// UiSystem: runs the UI each frame. In OnFrameStart (after the platform's input) it lays out every
// canvas and routes the pointers; when the frame is drawn it lays out again (game code may have
// changed things), batches the graphics and hands them to the renderer as its screen pass, over the
// 3D picture — the one back-end draws both, with GL or counting only. Without a renderer it only
// counts what it would draw (UI tests, benchmarks). It owns the glyph atlas.
#pragma once

#include <memory>

#include "engine/core/System.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/UiBatcher.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointerRouter.h"
#include "engine/ui/UiScreenPass.h"

namespace fl {
class RenderSystem;
}

namespace fl::ui {

struct UiFrameStats {
    int elements = 0;  // laid-out elements
    UiBatchStats batch;
    UiRenderStats render;
};

class UiSystem : public System {
  public:
    UiSystem();
    ~UiSystem() override;

    // Draws through `renderer` from now on, as its screen pass (InstallUi does this when the world
    // has a renderer). The renderer must outlive the UI's drawing: both belong to the world.
    void DrawThrough(RenderSystem& renderer);
    bool drawsThroughRenderer() const { return renderer_ != nullptr; }

    void OnFrameStart() override;
    void OnRender() override;
    void OnSceneUnloading() override { router_.Clear(); }

    // Whether the UI took finger `fingerId`'s current (or just ended) press: true when it landed on
    // a button, panel or any raycast target other than a touch area.
    bool IsPointerConsumed(int fingerId) const { return router_.IsConsumed(fingerId); }
    // The same for the current world; false when it has no UI system.
    static bool PointerConsumed(int fingerId);
    static UiSystem* Current();

    // Keyboard and gamepad focus over what is laid out now (UiFocus).
    bool MoveFocus(FocusDirection direction) { return focus_.Move(layout_, direction); }
    bool PressFocused() { return focus_.Press(layout_); }
    void ClearFocus() { focus_.Clear(); }
    const UiFocus& focus() const { return focus_; }

    // Lays out now (tests; code that needs rectangles before the next frame).
    void Layout();
    // Lays out and batches now, and counts what it would draw (the renderer's pass draws it).
    void Render();

    GlyphAtlas& glyphAtlas() { return atlas_; }
    const UiLayout& layout() const { return layout_; }
    const UiDrawList& drawList() const { return drawList_; }
    const UiFrameStats& lastFrameStats() const { return stats_; }

  private:
    UiBuildContext Context();
    void Build();
    void DrawInto(DrawList2D& list, RenderBackend& backend);

    RenderSystem* renderer_ = nullptr;
    GlyphAtlas atlas_;
    UiLayout layout_;
    UiPointerRouter router_;
    UiFocus focus_;
    UiBatcher batcher_;
    UiDrawList drawList_;
    UiFrameStats stats_;
    UiScreenPass screenPass_;
};

}  // namespace fl::ui
