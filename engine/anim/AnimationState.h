// AnimationState: one clip on a clip player, with its own playback speed, time and wrap mode.
// Game code sets these before (or while) the clip plays: anim.GetState("Jump")->speed = 2.
#pragma once

#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipBinding.h"

namespace fl {

class AnimationState {
  public:
    std::string name;
    AssetRef<AnimationClip> clip;
    float speed = 1;
    float time = 0;  // seconds of clip time, 0..length
    WrapMode wrapMode = WrapMode::Once;

    float length() const { return clip ? clip->length : 0; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }
    bool playing() const { return playing_; }

  private:
    friend class Animation;
    bool playing_ = false;
    bool fresh_ = false;    // started at this time: calls exactly at it are still due
    float advancedTo_ = 0;  // the time the last step left; a different time was set from outside
    ClipBinding binding_;
};

}  // namespace fl
