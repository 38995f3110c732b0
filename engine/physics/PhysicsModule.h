// The physics module's entry points for the app: installing the system (layer names first, so
// scene files can name them) and registering the component classes by name.
#pragma once

#include <vector>

#include "engine/core/EngineSettings.h"
#include "engine/physics/DebugLine.h"

namespace fl {

class World;

// Loads content/physics/layers.json and adds a PhysicsWorld to `world` (once), taking in the
// colliders and bodies already there. A bad layer file is reported and its good entries are kept.
void InstallPhysics(World& world, const EngineSettings& settings);
void RegisterPhysicsComponents();
// For the renderer under --physics-debug: fills `lines` with collider outlines and returns true,
// or returns false when physics is not installed or the outlines are off.
bool CollectPhysicsDebugLines(World& world, std::vector<DebugLine>& lines);

}  // namespace fl
