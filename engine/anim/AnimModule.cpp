// Registration and installation of the animation module.
#include "engine/anim/AnimModule.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipFile.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/content/Registration.h"
#include "engine/core/World.h"

namespace fl {

// Makes the animation components known by name and gives a world its AnimationSystem.
// InstallAnimation registers the loaders itself as well, so they do not depend on the other call
// having run, and it looks for an existing system first, so repeated calls leave just one.
void RegisterAnimComponents() {
    RegisterComponent<Animation>("Animation");
    RegisterComponent<Animator>("Animator");
    RegisterComponent<ParticleSystem>("ParticleSystem");
    ClipFile::RegisterLoaders();
}

void InstallAnimation(World& world, const EngineSettings&) {
    ClipFile::RegisterLoaders();
    if (!world.GetSystem<AnimationSystem>()) world.AddSystem(std::make_unique<AnimationSystem>());
}

}  // namespace fl
