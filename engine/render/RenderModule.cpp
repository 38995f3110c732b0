// Bringing the renderer into the app: registration, installation, screenshots.
#include "engine/render/RenderModule.h"

#include <cstdio>
#include <fstream>

#include "engine/content/Registration.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/CurvedWorld.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"

namespace fl {

namespace {

// Connects the renderer to the engine's registries. The loaders return null and fill error on
// failure; LoadMesh picks between code-built and file meshes by the name's prefix.
// RegisterRenderComponents hands them to Assets, so it has to run before such assets are loaded.
// InstallRender chooses a back-end, wraps it in a RenderSystem and gives that to the world.
// Screenshots, scripted or direct, then find the system through RenderSystem::Current().
std::shared_ptr<Mesh> LoadMesh(const std::string& name, std::string& error) {
    if (name.rfind(Primitives::kPrefix, 0) == 0) return Primitives::Create(name, error);
    return MeshFile::Load(name, error);
}

std::shared_ptr<Texture> LoadTexture(const std::string& name, std::string& error) {
    Image image;
    if (!Image::Load(Assets::Resolve(name), image, error)) return nullptr;
    return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Material> LoadMaterial(const std::string& name, std::string& error) {
    std::ifstream in(Assets::Resolve(name));
    if (!in) {
        error = "cannot open " + Assets::Resolve(name).string();
        return nullptr;
    }
    // With exceptions turned off, a syntax error yields a discarded value, so it is tested for
    // below instead of caught.
    const Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = name + ": not valid JSON";
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = name;
    ctx.objectPath = "material";
    auto material = std::make_shared<Material>();
    if (!ReadValue(doc, *material, ctx, "")) {
        error = ctx.error;
        return nullptr;
    }
    return material;
}

}  // namespace

// May be called more than once: the components are registered on each call, the loaders on the
// first only.
void RegisterRenderComponents() {
    RegisterComponent<MeshRenderer>("MeshRenderer");
    RegisterComponent<Camera>("Camera");
    RegisterComponent<Light>("Light");
    RegisterComponent<BlobShadow>("BlobShadow");
    RegisterComponent<CurvedWorld>("CurvedWorld");
    // Loaders once: each registration also adds a cache-clearing hook to Assets.
    static bool loadersRegistered = false;
    if (loadersRegistered) return;
    loadersRegistered = true;
    Assets::RegisterLoader<Mesh>(LoadMesh);
    Assets::RegisterLoader<Texture>(LoadTexture);
    Assets::RegisterLoader<Material>(LoadMaterial);
}

void InstallRender(World& world, const EngineSettings&, const Platform* platform) {
    // The world's screen is what the platform draws on, whenever the platform was made.
    if (platform) Screen::SetSize(platform->drawableWidth(), platform->drawableHeight());
    std::unique_ptr<RenderBackend> backend;
    if (platform && platform->graphicsApi() != GraphicsApi::None) {
        std::string error;
        backend = GlBackend::Create(platform->graphicsApi() == GraphicsApi::Gles30, error);
        if (!backend) std::fprintf(stderr, "renderer: %s; drawing nothing\n", error.c_str());
    }
    // Covers a missing platform, a platform without a graphics API and a failed GL start, so the
    // RenderSystem gets a back-end in each case.
    if (!backend) backend = std::make_unique<NullBackend>();
    world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
    // The handler captures nothing and looks up the system when it runs, so it holds no pointer to
    // one that may be gone. Without a current system the request is dropped.
    InputScript::SetScreenshotHandler([](const std::string& path) {
        if (RenderSystem* r = RenderSystem::Current()) r->RequestScreenshot(path);
    });
}

bool SaveScreenshot(const std::string& path, std::string* error) {
    // Collected locally because the caller may pass a null `error`.
    std::string why;
    RenderSystem* renderer = RenderSystem::Current();
    // Without a renderer, the comma expression stores the reason and then yields false.
    const bool ok =
        renderer ? renderer->SaveScreenshot(path, why) : (why = "no renderer is installed", false);
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace fl
