// Entry points the app calls: register the animation component classes and asset loaders (before
// any content loads), and add the animation system to the world.
#pragma once

namespace fl {

class World;
struct EngineSettings;

// Animation, Animator, ParticleSystem by name; loaders for clips and animator controllers.
void RegisterAnimComponents();
// Adds the AnimationSystem (once) so players and emitters advance after LateUpdate.
void InstallAnimation(World& world, const EngineSettings& settings);

}  // namespace fl
