// Animation: a clip player. It holds clips by name and plays one at a time on its object's tree:
// Play(name) replaces the running clip. A clip that plays once stops at its end and leaves the
// last pose in place; a looping clip wraps. Advanced by the animation system after LateUpdate, on
// game time (or real time with `unscaledTime`).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/core/Component.h"

namespace fl {

class Animation : public Component {
  public:
    std::vector<AssetRef<AnimationClip>> clips;
    AssetRef<AnimationClip> clip;  // the default clip (also added to the clips)
    bool playAutomatically = true;
    bool unscaledTime = false;

    template <class V>
    void Visit(V& v) {
        v.Field("clips", clips);
        v.Field("clip", clip);
        v.Field("playAutomatically", playAutomatically);
        v.Field("unscaledTime", unscaledTime);
        v.Method("Play", static_cast<void (Animation::*)()>(&Animation::Play));
        v.Method("PlayClip", &Animation::PlayClip);
        v.Method("Stop", &Animation::Stop);
    }

    void OnEnable() override;
    void OnDisable() override;
    std::string CheckBindings() const override;

    // The state of the clip of that name; null when the player has no such clip.
    AnimationState* GetState(std::string_view name);
    AnimationState* operator[](std::string_view name) { return GetState(name); }
    // Adds a clip under `name` (the clip's own name when empty), replacing one of the same name.
    void AddClip(AssetRef<AnimationClip> clip, const std::string& name = {});
    // The state of `clip` under its own name, adding the clip first when this player lacks it; null
    // without a clip.
    AnimationState* StateOf(const AssetRef<AnimationClip>& clip);
    int clipCount();

    // Plays the named clip and stops the others. A clip that is already playing goes on from its
    // time; one that is stopped starts from its time (0 unless set). False when there is no such clip.
    bool Play(std::string_view name);
    void Play();                                            // the default clip
    void PlayClip(const std::string& name) { Play(name); }  // by-name form for data
    void Stop();  // stops and rewinds the running clip; the pose stays
    bool IsPlaying() const { return current_ && current_->playing(); }
    bool IsPlaying(std::string_view name) const;
    AnimationState* current() const { return current_; }

    // One step of `dt` seconds (scaled or unscaled as the system chose for this player).
    void Advance(float dt);

  private:
    void SyncStates();
    void Register(bool add);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<const AnimationClip*> syncedClips_;  // what `clips` held when states were last built
    AnimationState* current_ = nullptr;
};

}  // namespace fl
