// The UI module's entry points for the app: register the components (before any scene loads) and
// install the system (after the 3D renderer's, so the UI draws on top).
#pragma once

namespace fl {
class World;
struct EngineSettings;

// Registers the UI components by name, the font, texture and sprite loaders, and the animatable UI
// properties (colour, alpha, fill, anchored position, size).
void RegisterUiComponents();
void InstallUi(World& world, const EngineSettings& settings);
}  // namespace fl
