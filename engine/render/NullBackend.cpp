// The headless back-end.
#include "engine/render/NullBackend.h"

#include <cstdio>
#include <cstdlib>

namespace fl {

// Replaces GPU work with bookkeeping. BeginPass records the latest clear colour per target or for
// the screen, and ReadPixels answers from those records. BeginFrame resets the screen colour but
// leaves target colours and counters alone. UploadInstances has to come before Draw, which aborts
// when a batch reaches past the latest upload.
void NullBackend::BeginFrame(int screenWidth, int screenHeight) {
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    screenColor_ = {0, 0, 0, 255};
}

void NullBackend::BeginPass(const CameraPass& pass, const SceneConstants&) {
    Rgba8 color;
    if (pass.clear == CameraClear::SolidColor)
        color = Rgba8::From(pass.background);
    else if (pass.clear == CameraClear::Sky)
        color = Rgba8::From(pass.skyHorizon);
    else
        return;
    if (pass.target)
        targetColors_[pass.target->id()] = color;
    else
        screenColor_ = color;
}

void NullBackend::DrawSky(const CameraPass&) {
    ++drawCalls_;
}

void NullBackend::UploadInstances(std::span<const InstanceData> instances) {
    // Replaces the previous count, because batches index into the latest upload only.
    uploaded_ = instances.size();
}

void NullBackend::Draw(const DrawBatch& batch) {
    // The renderer must never ask for instances it did not upload; the GL back-end would read garbage.
    if (static_cast<size_t>(batch.firstInstance) + batch.instanceCount > uploaded_) {
        std::fprintf(stderr, "fatal: draw of instances %u..%u beyond the %zu uploaded\n", batch.firstInstance,
                     batch.firstInstance + batch.instanceCount, uploaded_);
        std::abort();
    }
    ++drawCalls_;
    instancesDrawn_ += batch.instanceCount;
}

void NullBackend::DrawScreen(const DrawList2D& list) {
    // Each 2D command counts as one draw call; an empty list adds none.
    drawCalls_ += static_cast<int64_t>(list.commands().size());
}

Image NullBackend::ReadPixels(const Texture* target, int x, int y, int width, int height) {
    Rgba8 color = screenColor_;
    int tw = screenWidth_, th = screenHeight_;
    if (target) {
        auto it = targetColors_.find(target->id());
        // A target that has had no colour clear yet reads as transparent black.
        color = it == targetColors_.end() ? Rgba8{0, 0, 0, 0} : it->second;
        tw = target->width();
        th = target->height();
    }
    Image image(std::max(width, 0), std::max(height, 0), {0, 0, 0, 0});
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col) {
            const int px = x + col, py = y + row;
            // Row 0 of the request is the bottom one, so with height 4 it lands in image row 3.
            if (px >= 0 && py >= 0 && px < tw && py < th) image.Set(col, image.height() - 1 - row, color);
        }
    return image;
}

}  // namespace fl
