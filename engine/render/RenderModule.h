// How the app brings the renderer in. In order:
//   1. RegisterRenderComponents()      before any scene loads (components by name, asset loaders)
//   2. Window::Create(config, error)   unless headless; create it before the World, destroy it after
//   3. InstallRender(world, config, window.get() or nullptr)
//   each frame: Input::BeginFrame(); window->PumpEvents() (false: closed); world.Tick(dt);
//               SaveScreenshot(path) when one is due; window->Swap()
#pragma once

#include <string>

#include "engine/app/AppConfig.h"

namespace fl {

class World;
class Window;

// Registers MeshRenderer, Camera, Light, BlobShadow, CurvedWorld and RenderTestStreet by name, and
// the loaders of meshes ("builtin:box", "meshes/x.json"), textures ("textures/x.png" or .jpg) and
// material files ("materials/x.json").
void RegisterRenderComponents();

// Adds the RenderSystem to the world: drawing with GL into `window`, or counting only (null back-end)
// when `window` is null. Also lets input scripts take screenshots.
void InstallRender(World& world, const AppConfig& config, Window* window);

// Writes what the current world's renderer drew last to a PNG (after World::Tick, before Swap).
bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

}  // namespace fl
