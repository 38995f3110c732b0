// AudioListener: tells the audio system where the ears are.
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace fl {

void AudioListener::OnEnable() {
    if (!World::HasCurrent()) return;
    if (auto* system = World::Current().GetSystem<AudioSystem>()) system->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (!World::HasCurrent()) return;
    if (auto* system = World::Current().GetSystem<AudioSystem>()) system->RemoveListener(*this);
}

}  // namespace fl
