// A world with an audio system of a chosen output, and clips made in memory.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace fl::test {

// A mono sine tone of `seconds` at `rate`.
inline std::shared_ptr<AudioClip> Tone(float seconds, int rate = 8000, float hz = 440) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->sampleRate = rate;
    clip->samples.resize(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] =
            static_cast<int16_t>(12000 * std::sin(6.2831853 * hz * static_cast<double>(i) / rate));
    return clip;
}

struct AudioWorld {
    World world;
    AudioSystem* audio = nullptr;
    explicit AudioWorld(AudioSystem::Output output) {
        RegisterAudioComponents();
        audio = &world.AddSystem(std::make_unique<AudioSystem>(output));
    }
    AudioSource* Source(const char* name = "Speaker") {
        return world.CreateGameObject(name)->AddComponent<AudioSource>();
    }
};

}  // namespace fl::test
