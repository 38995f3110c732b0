// The game's sounds: each file under content/sounds/ and the recipe that makes it.
#pragma once

#include <vector>

#include "Synth.h"

namespace soundgen {

struct Recipe {
    const char* file;  // below content/sounds/
    const char* what;  // how it should sound, for the README
    Buffer (*make)();
    bool music = false;  // stereo, encoded at a lower quality, looping
};

const std::vector<Recipe>& EffectRecipes();
const std::vector<Recipe>& VoiceRecipes();
const std::vector<Recipe>& MusicRecipes();

// Shorthand for a note: start, length, start and end frequency, wave, level, attack, decay.
inline Note N(float start, float dur, float f0, float f1, Wave w, float amp, float attack = 0.005f,
              float decay = 0.2f) {
    Note n;
    n.start = start;
    n.duration = dur;
    n.f0 = f0;
    n.f1 = f1;
    n.wave = w;
    n.amp = amp;
    n.env.attack = attack;
    n.env.decay = decay;
    return n;
}

}  // namespace soundgen
