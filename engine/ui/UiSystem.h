// UiSystem: runs the UI each frame. In OnFrameStart (after the window's input) it lays out every
// canvas and routes the pointers; in OnRender it lays out again (game code may have changed things),
// batches the graphics and draws them — with OpenGL when a GL context is current, else with the
// counting back-end. Add it after the 3D renderer so the UI draws on top. It owns the glyph atlas.
#pragma once

#include <memory>

#include "engine/core/System.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/UiBatcher.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointerRouter.h"
#include "engine/ui/UiRenderer.h"

namespace fl::ui {

struct UiFrameStats {
    int elements = 0;  // laid-out elements
    UiBatchStats batch;
    UiRenderStats render;
};

class UiSystem : public System {
  public:
    // headless: never look for a GL context, always count.
    explicit UiSystem(bool headless);
    ~UiSystem() override;

    void OnFrameStart() override;
    void OnRender() override;
    void OnSceneUnloading() override { router_.Clear(); }

    // Whether the UI took finger `fingerId`'s current (or just ended) press: true when it landed on
    // a button, panel or any raycast target other than a touch area.
    bool IsPointerConsumed(int fingerId) const { return router_.IsConsumed(fingerId); }
    // The same for the current world; false when it has no UI system.
    static bool PointerConsumed(int fingerId);
    static UiSystem* Current();

    // Lays out now (tests; code that needs rectangles before the next frame).
    void Layout();
    // Lays out, batches and draws now.
    void Render();

    GlyphAtlas& glyphAtlas() { return atlas_; }
    const UiLayout& layout() const { return layout_; }
    const UiDrawList& drawList() const { return drawList_; }
    const UiFrameStats& lastFrameStats() const { return stats_; }
    const char* rendererName() const { return renderer_ ? renderer_->name() : "none"; }
    void SetRenderer(std::unique_ptr<UiRenderer> renderer) { renderer_ = std::move(renderer); }

  private:
    void ChooseRenderer();
    UiBuildContext Context();

    bool headless_;
    bool glChosen_ = false;
    GlyphAtlas atlas_;
    UiLayout layout_;
    UiPointerRouter router_;
    UiBatcher batcher_;
    UiDrawList drawList_;
    UiFrameStats stats_;
    std::unique_ptr<UiRenderer> renderer_;
};

}  // namespace fl::ui
