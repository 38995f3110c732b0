// RenderSystem: draws the frame in OnRender — every enabled camera in depth order, then the screen
// passes (the UI canvases), then the stats overlay when F3 has switched it on. One back-end draws
// all of it. The same code runs
// headless over the null back-end, so the counts in lastFrameStats() do not depend on a GPU.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"

namespace fl {

class RenderSystem : public System {
  public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    void OnRender() override;
    void OnEndOfFrame() override;
    // Takes the loaded scene's "render" settings (ApplySceneSettings).
    void OnSceneLoaded(std::string_view name) override;
    // Resets the look to the defaults, then applies `sceneSettings["render"]` if there is one; a bad
    // block is reported on stderr (naming the field) and leaves the defaults.
    void ApplySceneSettings(const nlohmann::json& sceneSettings, std::string_view sceneName);

    // The render system of the current world, or null.
    static RenderSystem* Current();

    RenderSettings& settings() { return settings_; }
    RenderBackend& backend() { return *backend_; }
    const RenderStats& lastFrameStats() const { return last_; }
    bool statsOverlayVisible() const { return overlay_; }
    void SetStatsOverlayVisible(bool visible) { overlay_ = visible; }

    // Screen passes fill a draw list after the cameras have drawn, lowest order first; the back-end
    // is theirs for the textures they write themselves (a glyph atlas). Returns an id for
    // RemoveScreenPass.
    using ScreenPass = std::function<void(DrawList2D& list, RenderBackend& backend)>;
    int AddScreenPass(int order, ScreenPass pass);
    void RemoveScreenPass(int id);

    // Pixels of what was drawn last (target null: the screen), rectangle from the bottom left. On the
    // screen this reads the frame not yet presented: call it after World::Tick, before Platform::Swap.
    Image ReadPixels(const Texture* target, int x, int y, int width, int height);
    // Writes the screen as a PNG now (after Tick, before Swap).
    bool SaveScreenshot(const std::string& path, std::string& error);
    // Writes the screen as a PNG at the end of the next frame's drawing (from input scripts, tools).
    void RequestScreenshot(std::string path);

  private:
    void RenderCamera(Camera& camera, const SceneConstants& scene);
    SceneConstants BuildSceneConstants() const;
    void DrawScreenPasses();
    void WritePendingScreenshots();

    std::unique_ptr<RenderBackend> backend_;
    RenderSettings settings_;
    RenderQueue queue_;
    std::vector<Camera*> cameras_;
    struct PassEntry {
        int id;
        int order;
        ScreenPass pass;
    };
    std::vector<PassEntry> screenPasses_;
    int nextPassId_ = 1;
    DrawList2D screenList_;
    std::vector<std::string> pendingScreenshots_;
    RenderStats stats_, last_;
    bool overlay_ = false;
    std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace fl
