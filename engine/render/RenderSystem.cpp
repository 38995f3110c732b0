// The frame's drawing.
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cstdio>
#include <glm/geometric.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Light.h"
#include "engine/render/StatsOverlay.h"

namespace fl {

// Draws a frame in OnRender, cameras first and screen passes after them, and leaves queued
// screenshots to OnEndOfFrame. Counts gather in stats_ while drawing and are copied to last_ at
// the end, so the overlay, built midway, shows the previous frame's figures. Loading a scene
// replaces settings_, which the next frame turns into one set of constants shared by its cameras.
RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Current() {
    return World::HasCurrent() ? World::Current().GetSystem<RenderSystem>() : nullptr;
}

SceneConstants RenderSystem::BuildSceneConstants() const {
    SceneConstants c;
    if (const Light* light = Light::Main()) {
        c.lightDirection = light->direction();
        c.lightColor = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
    }
    const RenderSettings& s = settings_;
    c.ambient = {s.ambientColor.r, s.ambientColor.g, s.ambientColor.b};
    c.fogColor = s.fogColor.ToVec4();
    c.fog = {s.fogStart, s.fogEnd, s.fog ? 1.0f : 0.0f, 0};
    // Height fog has no on/off slot as distance fog does; zero density switches it off. The
    // default settings give (1, -8, 0, 30).
    c.heightFog = {s.heightFogTop, s.heightFogBottom, s.heightFog ? s.heightFogDensity : 0.0f,
                   s.heightFogDistance};
    return c;
}

void RenderSystem::OnRender() {
    const auto start = std::chrono::steady_clock::now();
    stats_ = {};
    // Toggled before drawing, so the panel appears in this same frame. Its object count reads 0
    // that first time, because last_ comes from a frame that did not count.
    if (Input::GetKeyDown(Key::F3)) overlay_ = !overlay_;
    backend_->BeginFrame(Screen::Width(), Screen::Height());
    const SceneConstants scene = BuildSceneConstants();
    Camera::AllCameras(cameras_);
    for (Camera* camera : cameras_) RenderCamera(*camera, scene);
    DrawScreenPasses();
    backend_->EndFrame();

    // Counting the objects walks the whole tree: only for the overlay that shows it.
    if (overlay_ && World::HasCurrent())
        stats_.liveObjects = static_cast<int64_t>(World::Current().liveObjectCount());
    stats_.cpuMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // On the first frame lastFrame_ is still the epoch, so there is no interval to measure and
    // frameMs stays 0.
    if (lastFrame_ != std::chrono::steady_clock::time_point{}) {
        const double ms = std::chrono::duration<double, std::milli>(start - lastFrame_).count();
        // A running average, taken from last_ because stats_ was reset above. After 10 ms, a 20 ms
        // frame gives 10 * 0.8 + 20 * 0.2 = 12 ms. With no earlier average the interval is used
        // whole.
        stats_.frameMs = last_.frameMs > 0 ? last_.frameMs * 0.8 + ms * 0.2 : ms;
    }
    lastFrame_ = start;
    last_ = stats_;
}

void RenderSystem::OnEndOfFrame() {
    // Every system has drawn by now (the UI draws after the scene), so the picture is the frame's own.
    WritePendingScreenshots();
}

void RenderSystem::RenderCamera(Camera& camera, const SceneConstants& scene) {
    CameraPass pass;
    camera.ViewportPixels(pass.x, pass.y, pass.width, pass.height);
    const Mat4 view = camera.ViewMatrix();
    // Matrices act on column vectors, so the view on the right is applied first, then the
    // projection.
    pass.viewProjection = camera.ProjectionMatrix() * view;
    pass.inverseViewProjection = glm::inverse(pass.viewProjection);
    pass.position = camera.transform().position();
    pass.right = glm::normalize(camera.transform().right());
    pass.up = glm::normalize(camera.transform().up());
    pass.bendForward = CurvedWorld::FlatForward(camera.transform().forward());
    if (camera.bendWorld) pass.bend = CurvedWorld::Active();
    pass.target = camera.targetTexture;
    pass.clear = camera.clearFlags;
    pass.background = camera.backgroundColor;
    pass.skyTop = camera.skyTop;
    pass.skyHorizon = camera.skyHorizon;
    pass.skyBottom = camera.skyBottom;

    ++stats_.cameras;
    backend_->BeginPass(pass, scene);
    if (pass.clear == CameraClear::Sky) {
        backend_->DrawSky(pass);
        ++stats_.drawCalls;
    }
    const AnimationSystem* animation =
        World::HasCurrent() ? World::Current().GetSystem<AnimationSystem>() : nullptr;
    queue_.Build(pass, camera.EffectiveCullingMask(), animation ? &animation->particleSystems() : nullptr);
    // Batches hold only ranges into this list, so it must be uploaded before they are drawn:
    // firstInstance 10 with instanceCount 5 means entries 10 to 14. The next camera rebuilds
    // queue_, so each camera's draws are issued before moving on.
    backend_->UploadInstances(queue_.instances());
    for (const DrawBatch& batch : queue_.batches()) backend_->Draw(batch);
    const QueueCounts counts = queue_.counts();
    stats_.drawCalls += counts.batches;
    stats_.triangles += counts.triangles;
    // Summed over cameras, so an object drawn by two of them counts twice.
    stats_.objectsDrawn += counts.objects;
}

// The passes share screenList_, which is cleared before each one and drawn straight after it. A
// pass must not add or remove screen passes while it runs, since that changes the vector being
// walked here.
void RenderSystem::DrawScreenPasses() {
    for (PassEntry& entry : screenPasses_) {
        screenList_.Clear();
        entry.pass(screenList_, *backend_);
        backend_->DrawScreen(screenList_);
        stats_.screenPassDrawCalls += static_cast<int>(screenList_.commands().size());
    }
    if (overlay_) {
        screenList_.Clear();
        StatsOverlay::Build(last_, Screen::Height(), screenList_);
        backend_->DrawScreen(screenList_);
        stats_.drawCalls += static_cast<int>(screenList_.commands().size());
    }
}

int RenderSystem::AddScreenPass(int order, ScreenPass pass) {
    const int id = nextPassId_++;
    screenPasses_.push_back({id, order, std::move(pass)});
    // The stable sort keeps passes of equal order in the sequence they were added. Adding orders
    // 10, 0, 10 as ids 1, 2, 3 runs them as 2, 1, 3.
    std::stable_sort(screenPasses_.begin(), screenPasses_.end(),
                     [](const PassEntry& a, const PassEntry& b) { return a.order < b.order; });
    return id;
}

// An id that is not registered removes nothing.
void RenderSystem::RemoveScreenPass(int id) {
    std::erase_if(screenPasses_, [id](const PassEntry& e) { return e.id == id; });
}

Image RenderSystem::ReadPixels(const Texture* target, int x, int y, int width, int height) {
    return backend_->ReadPixels(target, x, y, width, height);
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string& error) {
    const Image image = ReadPixels(nullptr, 0, 0, Screen::Width(), Screen::Height());
    return image.WritePng(path, error);
}

void RenderSystem::RequestScreenshot(std::string path) {
    pendingScreenshots_.push_back(std::move(path));
}

void RenderSystem::WritePendingScreenshots() {
    for (const std::string& path : pendingScreenshots_) {
        std::string error;
        if (SaveScreenshot(path, error))
            std::fprintf(stderr, "screenshot written to %s\n", path.c_str());
        else
            std::fprintf(stderr, "screenshot %s not written: %s\n", path.c_str(), error.c_str());
    }
    // Failed requests are dropped too: each path is tried once and its error printed.
    pendingScreenshots_.clear();
}

void RenderSystem::OnSceneLoaded(std::string_view name) {
    ApplySceneSettings(ContentLoader::CurrentSceneSettings(), name);
}

void RenderSystem::ApplySceneSettings(const Json& sceneSettings, std::string_view sceneName) {
    // Reset before the early return, so a scene without a "render" block does not inherit the
    // previous scene's look.
    settings_ = RenderSettings{};
    if (!sceneSettings.is_object() || !sceneSettings.contains("render")) return;
    LoadContext ctx;
    ctx.file = "scene '" + std::string(sceneName) + "'";
    ctx.objectPath = "settings";
    ctx.component = "render";
    // Read into a separate object, so a block that fails halfway leaves none of its fields in
    // settings_.
    RenderSettings loaded;
    if (ReadValue(sceneSettings["render"], loaded, ctx, "render"))
        settings_ = loaded;
    else
        std::fprintf(stderr, "%s; the scene keeps the default look\n", ctx.error.c_str());
}

}  // namespace fl
