// The game's entry into the engine: registers every game component class by name and joins the
// game's layers (docs/layers.md). This is the one place that knows every layer.
#pragma once

namespace game {

// Registers the components, then joins the layers.
void RegisterGameComponents();
// Each upper layer sets the hooks of the layers below it (the runner's to the flow, ...); calling it
// again changes nothing.
void JoinLayers();

}  // namespace game
