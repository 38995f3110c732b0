// Registration and installation of the sound module.
#include "engine/audio/AudioModule.h"

#include <cstdio>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Registration.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/World.h"

namespace fl {

// Makes the sound components and the clip loader known by type, then gives a world its single
// AudioSystem, whose output depends on the headless setting.
void RegisterAudioComponents() {
    RegisterComponent<AudioSource>("AudioSource");
    RegisterComponent<AudioListener>("AudioListener");
    Assets::RegisterLoader<AudioClip>(&AudioDecoder::LoadOrSilence);
}

void InstallAudio(World& world, const EngineSettings& settings) {
    // Done before the early return, so clips have their loader even if only InstallAudio was
    // called. Registering again replaces the loader and keeps cached clips.
    Assets::RegisterLoader<AudioClip>(&AudioDecoder::LoadOrSilence);
    if (world.GetSystem<AudioSystem>()) return;
    auto& system = world.AddSystem(std::make_unique<AudioSystem>(
        settings.headless ? AudioSystem::Output::Silent : AudioSystem::Output::Device));
    if (!settings.headless && !system.hasDevice())
        std::fprintf(stderr, "audio: %s; running silent\n", system.openError().c_str());
}

}  // namespace fl
