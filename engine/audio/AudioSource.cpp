// AudioSource: hands playback to the world's audio system.
#include "engine/audio/AudioSource.h"

#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace fl {

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    // Like a switched-off speaker, a source that is off or on an inactive object plays nothing; so
    // does a silent clip (the stand-in for a sound file that could not be loaded).
    if (!clip || clip->samples.empty() || !isActiveAndEnabled()) {
        Stop();
        return;
    }
    AudioSystem* system = World::HasCurrent() ? World::Current().GetSystem<AudioSystem>() : nullptr;
    if (!system) {
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "audio: no AudioSystem in this world (InstallAudio); sounds do not play\n");
        told = true;
        return;
    }
    system->Start(*this);
}

void AudioSource::Stop() {
    if (system_) system_->Stop(*this);
}

}  // namespace fl
