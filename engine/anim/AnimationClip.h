// AnimationClip: keyframed curves on named parts of an object tree, plus timed calls by name.
// Clips are data assets (content/anim/*.json, see ClipFile.h for the format) shared by every player.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Message.h"

namespace fl {

enum class WrapMode { Once = 0, Loop = 1 };

// How values between two keys are found.
enum class Interpolation { Linear, Step, Smooth };

// One key: a time and up to four values (a float, a colour, a vector or Euler angles).
struct AnimKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
};

// A curve on one property of one part: `path` names a descendant of the animated object ("" is the
// object itself), `component` the component type ("" for the built-in transform and active flag)
// and `property` what is set ("position", "rotation", "scale", "position.y", "active", or a name a
// module registered with AnimProperty).
struct AnimTrack {
    std::string path;
    std::string component;
    std::string property;
    int size = 1;  // values per key
    Interpolation interpolation = Interpolation::Linear;
    std::vector<AnimKey> keys;  // sorted by time, at least one

    // The curve's value at `time` (clamped to the first and last key) into out[0..size).
    void Sample(float time, float* out) const;
};

// A call made when playback passes `time`: the operation named `function` on the animated object
// (or on the descendant at `path`), with an optional argument.
struct AnimEvent {
    float time = 0;
    std::string function;
    std::string path;
    MessageArg arg;
};

class AnimationClip {
  public:
    std::string name;
    float length = 0;  // seconds at speed 1
    float speed = 1;   // default playback speed of a player's state for this clip
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // sorted by time
};

}  // namespace fl
