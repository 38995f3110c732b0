// How the app brings the renderer in. In order:
//   1. RegisterRenderComponents()      before any scene loads (components by name, asset loaders)
//   2. a Platform (engine/platform): made before the World, destroyed after it
//   3. InstallRender(world, settings, &platform)
//   each frame: Input::BeginFrame(); platform.PumpEvents(Input::Sink()) (false: closed);
//               world.Tick(dt); SaveScreenshot(path) when one is due; platform.Swap()
#pragma once

#include <string>

#include "engine/core/EngineSettings.h"

namespace fl {

class World;
class Platform;

// Registers MeshRenderer, Camera, Light, BlobShadow and CurvedWorld by name, and
// the loaders of meshes ("builtin:box", "meshes/x.json"), textures ("textures/x.png" or .jpg) and
// material files ("materials/x.json").
void RegisterRenderComponents();

// Adds the RenderSystem to the world: drawing with GL into the platform's context, or counting only
// (null back-end) when the platform has none or `platform` is null. Also lets input scripts take
// screenshots.
void InstallRender(World& world, const EngineSettings& settings, const Platform* platform);

// Writes what the current world's renderer drew last to a PNG (after World::Tick, before Swap).
bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

}  // namespace fl
