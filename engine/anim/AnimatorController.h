// AnimatorController: the state machine an Animator runs, as a data asset. States each play a
// clip; transitions go from a state (or from any state) to another when a trigger is set, at the
// end of the state's clip, or both. Format in ClipFile.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/Assets.h"

namespace fl {

struct AnimatorStateInfo {
    std::string name;
    AssetRef<AnimationClip> clip;  // may be empty: the state only waits for its transitions
    float speed = 1;
    WrapMode wrapMode = WrapMode::Once;
};

struct AnimatorTransition {
    int from = -1;  // state index; -1 from any state
    int to = 0;
    std::string trigger;  // empty: no trigger needed
    bool atEnd = false;   // only once the state's clip has played to its end (once per pass when looping)
};

class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorStateInfo> states;
    std::vector<AnimatorTransition> transitions;  // checked in order; the first that fits is taken
    int defaultState = 0;

    int FindState(std::string_view stateName) const {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == stateName) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace fl
