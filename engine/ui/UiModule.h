// The UI module's entry points for the app: register the components (before any scene loads) and
// install the system (after the renderer, whose screen pass it becomes: the UI draws on top).
#pragma once

namespace fl {
class World;
struct EngineSettings;

// Registers the UI components by name, the font, texture and sprite loaders, and the animatable UI
// properties (colour, alpha, fill, anchored position, size).
void RegisterUiComponents();
// Adds the UiSystem, drawing through the world's RenderSystem when it has one.
void InstallUi(World& world, const EngineSettings& settings);
}  // namespace fl
