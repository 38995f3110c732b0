// Entry points the app calls: register the sound components and the clip loader (before any
// content loads), and add the audio system to the world.
#pragma once

namespace fl {

class World;
struct EngineSettings;

// AudioSource and AudioListener by name; the loader for OGG and WAV clips.
void RegisterAudioComponents();
// Adds the AudioSystem (once): silent when headless, else on the default device, falling back to
// silent with one line on stderr when no device opens.
void InstallAudio(World& world, const EngineSettings& settings);

}  // namespace fl
