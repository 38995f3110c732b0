// Installing physics into a world and registering its components.
#include "engine/physics/PhysicsModule.h"

#include <cstdio>

#include "engine/content/Assets.h"
#include "engine/content/Registration.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace fl {

// Connects the physics system to a world, the component registry and the debug renderer.
// Installing reads the layer file, creates the system, gives it the defaults and then takes in
// what the scene already holds. Line collection later looks the system up in the world.
void InstallPhysics(World& world, const EngineSettings& settings) {
    // Installing again only updates the outline setting; the layer file is not read twice.
    if (PhysicsWorld* existing = world.GetSystem<PhysicsWorld>()) {
        existing->SetDebugDraw(settings.physicsDebug);
        return;
    }
    PhysicsLayers::Defaults defaults;
    const std::string error = PhysicsLayers::Load(Assets::ContentDir() / "physics" / "layers.json", defaults);
    if (!error.empty()) std::fprintf(stderr, "error: %s\n", error.c_str());
    auto& physics = world.AddSystem(std::make_unique<PhysicsWorld>(settings.physicsDebug));
    // Set even after an error, because the loader keeps the good entries and the built-in values
    // stand for the rest.
    physics.SetDefaults(defaults.matrix, defaults.gravity);
    physics.RegisterExisting(world);
}

void RegisterPhysicsComponents() {
    RegisterComponent<BoxCollider>("BoxCollider");
    RegisterComponent<SphereCollider>("SphereCollider");
    RegisterComponent<CapsuleCollider>("CapsuleCollider");
    RegisterComponent<Rigidbody>("Rigidbody");
}

bool CollectPhysicsDebugLines(World& world, std::vector<DebugLine>& lines) {
    PhysicsWorld* physics = world.GetSystem<PhysicsWorld>();
    if (!physics || !physics->debugDraw()) return false;
    physics->CollectDebugLines(lines);
    return true;
}

}  // namespace fl
