// RenderBackend: the one place GPU calls happen. The renderer decides everything — which cameras,
// which objects, how they batch — and the back-end only executes: the GL back-end draws, the null
// back-end (headless runs) draws nothing. Both see exactly the same calls, so draw-call and triangle
// counts are the same with or without a GPU.
#pragma once

#include <cstdint>
#include <span>

#include "engine/render/DrawList2D.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace fl {

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;

    // Starts a frame on a screen of this size in pixels; the screen is cleared to black.
    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    // Binds the pass's target and viewport and clears it as the pass asks (the sky is drawn by DrawSky).
    virtual void BeginPass(const CameraPass& pass, const SceneConstants& scene) = 0;
    virtual void DrawSky(const CameraPass& pass) = 0;
    // The instances of every batch of the current pass, before its Draw calls.
    virtual void UploadInstances(std::span<const InstanceData> instances) = 0;
    virtual void Draw(const DrawBatch& batch) = 0;
    // Screen-space triangles over everything drawn so far on the screen.
    virtual void DrawScreen(const DrawList2D& list) = 0;
    virtual void EndFrame() = 0;

    // Writes rows [firstRow, firstRow + rowCount) of a streamed texture to the GPU now. `pixels` is
    // the whole picture, row 0 first, each row width × (4 or 1) bytes; it is not kept. Writing every
    // row (re)defines the texture, which a first write must do.
    virtual void WriteTexture(const TexturePtr& texture, const uint8_t* pixels, int firstRow,
                              int rowCount) = 0;
    // Waits until the GPU has finished what it was given (benchmarks time frames with it).
    virtual void Finish() {}

    // Pixels of a render target (null: the screen) in a rectangle given from the bottom left; the
    // image's rows run from the top as always. Parts outside the target read as transparent black.
    virtual Image ReadPixels(const Texture* target, int x, int y, int width, int height) = 0;
};

}  // namespace fl
