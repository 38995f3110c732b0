// Animator: runs an AnimatorController on its object. Triggers stay set until a transition takes
// them (or ResetTrigger clears them); a state's clip poses the tree and makes its calls by name as
// it passes them. Switching the component off freezes it; switching it (or its object) back on
// starts again from the default state. With `unscaledTime` it runs on real time, so dialog and
// countdown animations go on while game time is stopped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipBinding.h"
#include "engine/core/Component.h"

namespace fl {

class Animator : public Component {
  public:
    AssetRef<AnimatorController> controller;
    bool unscaledTime = false;
    float speed = 1;

    template <class V>
    void Visit(V& v) {
        v.Field("controller", controller);
        v.Field("unscaledTime", unscaledTime);
        v.Field("speed", speed);
        v.Method("SetTrigger", &Animator::SetTrigger);
        v.Method("ResetTrigger", &Animator::ResetTrigger);
        v.Method("Play", &Animator::Play);
    }

    void OnEnable() override;
    void OnDisable() override;
    std::string CheckBindings() const override;

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(std::string_view trigger) const;
    // Goes to the named state now, from the start of its clip. Unknown names are ignored.
    void Play(const std::string& stateName);

    bool IsInState(int layer, std::string_view stateName) const;
    const std::string& currentStateName() const;
    float stateTime() const { return time_; }  // seconds of clip time in the current state
    float normalizedTime() const;

    // One step of `dt` seconds (scaled or unscaled as the system chose for this animator).
    void Advance(float dt);

  private:
    void Register(bool add);
    void EnsureStarted();
    void Enter(int state);
    bool TakeTransition(bool atEnd);
    bool Matches(const AnimatorTransition& t, bool atEnd) const;

    const AnimatorController* started_ = nullptr;  // the controller the state below belongs to
    int state_ = -1;
    float time_ = 0;
    bool fresh_ = false;
    bool passDone_ = false;  // the clip reached its end in the last step
    std::vector<std::string> triggers_;
    ClipBinding binding_;
};

}  // namespace fl
