// The back-end of headless runs: no GPU, nothing drawn. It keeps what a read-back needs to stay
// meaningful — every target reads back as the colour it was last cleared to — and counts the calls
// it was given.
#pragma once

#include <map>

#include "engine/render/RenderBackend.h"

namespace fl {

class NullBackend : public RenderBackend {
  public:
    const char* name() const override { return "null"; }
    void BeginFrame(int screenWidth, int screenHeight) override;
    void BeginPass(const CameraPass& pass, const SceneConstants& scene) override;
    void DrawSky(const CameraPass& pass) override;
    void UploadInstances(std::span<const InstanceData> instances) override;
    void Draw(const DrawBatch& batch) override;
    void DrawScreen(const DrawList2D& list) override;
    void EndFrame() override {}
    void WriteTexture(const TexturePtr&, const uint8_t*, int, int) override {}
    Image ReadPixels(const Texture* target, int x, int y, int width, int height) override;

    // Calls received since the back-end was made.
    int64_t drawCalls() const { return drawCalls_; }
    int64_t instancesDrawn() const { return instancesDrawn_; }

  private:
    int screenWidth_ = 1, screenHeight_ = 1;
    Rgba8 screenColor_{0, 0, 0, 255};
    std::map<uint64_t, Rgba8> targetColors_;
    size_t uploaded_ = 0;
    int64_t drawCalls_ = 0;
    int64_t instancesDrawn_ = 0;
};

}  // namespace fl
