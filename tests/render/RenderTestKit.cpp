// The shared test window and scene builders.
#include "RenderTestKit.h"

#include <cstdlib>

#include "engine/content/Assets.h"
#include "engine/core/EngineSettings.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/RenderModule.h"
#include "tests/support/RenderTestStreet.h"

namespace fltest {

fl::SdlPlatform* TestWindow(std::string* why) {
    static std::unique_ptr<fl::SdlPlatform> window;
    static std::string error;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const char* driver = std::getenv("FL_TEST_VIDEO_DRIVER");
        setenv("SDL_VIDEODRIVER", driver ? driver : "offscreen", 1);
        // Mesa offers newer versions than asked for; hold it to them so newer features fail here.
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
        // Mesa's shader-cache writer thread ends with stale thread-local data that LeakSanitizer's
        // exit scan trips over; the tests compile three programs and need no cache.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        // llvmpipe's worker threads are still winding down when LeakSanitizer stops the process to
        // scan it, and its tracer can crash on them; a 160 × 240 picture needs no helpers.
        setenv("LP_NUM_THREADS", "0", 0);
        fl::WindowSettings settings;
        settings.title = "render tests";
        settings.width = 160;
        settings.height = 240;
        window = fl::SdlPlatform::Create(settings, error);
    }
    if (!window && why) *why = error;
    return window.get();
}

RenderWorld::RenderWorld(bool gl) {
    fl::RegisterRenderComponents();
    fl::test::RegisterRenderTestStreet();
    fl::SdlPlatform* window = gl ? TestWindow(nullptr) : nullptr;
    fl::EngineSettings settings;
    settings.headless = !window;
    fl::InstallRender(world, settings, window);
    renderer = world.GetSystem<fl::RenderSystem>();
}

fl::Camera* RenderWorld::AddCamera(const fl::Vec3& position, const fl::Vec3& euler, fl::CameraClear clear,
                                   fl::Color background) {
    fl::GameObject* g = world.CreateGameObject("Camera");
    g->transform().SetPosition(position);
    g->transform().SetEulerAngles(euler);
    auto* camera = g->AddComponent<fl::Camera>();
    camera->clearFlags = clear;
    camera->backgroundColor = background;
    return camera;
}

fl::MeshRenderer* RenderWorld::AddMesh(const std::string& mesh, const fl::Vec3& position,
                                       const fl::Vec3& scale, fl::Color color, bool unlit, int layer) {
    fl::GameObject* g = world.CreateGameObject(mesh);
    g->SetLayer(layer);
    g->transform().SetLocal(position, fl::Quat{1, 0, 0, 0}, scale);
    auto* r = g->AddComponent<fl::MeshRenderer>();
    r->mesh = fl::Assets::Load<fl::Mesh>(mesh);
    r->material.color = color;
    if (unlit) r->material.SetFloat(fl::Material::kEmission, 1);
    return r;
}

void RenderWorld::Frame() {
    fl::Input::BeginFrame();
    world.Tick(1.0 / 60);
}

fl::Image RenderWorld::Screen() {
    return renderer->ReadPixels(nullptr, 0, 0, fl::Screen::Width(), fl::Screen::Height());
}

bool Near(fl::Rgba8 a, fl::Rgba8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

ColorSpot FindColor(const fl::Image& image, fl::Rgba8 color, int tolerance) {
    ColorSpot spot;
    fl::Vec2 sum{0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(image.AtFromBottom(x, y), color, tolerance)) {
                ++spot.count;
                sum += fl::Vec2(static_cast<float>(x), static_cast<float>(y));
            }
    if (spot.count) spot.centre = sum / static_cast<float>(spot.count);
    return spot;
}

}  // namespace fltest
