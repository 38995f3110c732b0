// ClipBinding: one clip's tracks resolved against one object tree, so a player can pose the tree at
// any time of the clip and make the clip's calls as playback passes them. Targets are held as
// handles: a part destroyed while the clip plays is skipped, never touched.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/AnimProperty.h"
#include "engine/anim/AnimationClip.h"
#include "engine/content/Assets.h"
#include "engine/core/Ref.h"

namespace fl {

class ClipBinding {
  public:
    // Resolves every track of `clip` below `root`. Tracks whose part, component or property is
    // missing are left out (a character without some part still plays the rest).
    void Bind(GameObject& root, AssetRef<AnimationClip> clip);
    void Clear();
    const AnimationClip* clip() const { return clip_.get(); }
    int boundTracks() const { return static_cast<int>(targets_.size()); }
    int missingTracks() const { return missing_; }

    // Poses the tree at clip time `time`.
    void Apply(float time) const;
    // Makes the calls whose time lies in (from, to]; `includeFrom` also takes those exactly at
    // `from` (a clip that starts at 0 makes its calls at 0). Returns false when `alive` reads false
    // after a call (the call destroyed or switched off the player): the caller stops at once.
    template <class Alive>
    bool FireEvents(float from, float to, bool includeFrom, Alive&& alive) const {
        if (!clip_) return true;
        for (const AnimEvent& e : clip_->events) {
            if (e.time > to) break;
            if (e.time < from || (e.time == from && !includeFrom)) continue;
            Send(e);
            if (!alive()) return false;
        }
        return true;
    }

  private:
    struct Target {
        const AnimTrack* track;
        const AnimProperty::Binding* binding;
        Ref<GameObject> object;
        Ref<Component> component;
    };
    void Send(const AnimEvent& e) const;

    AssetRef<AnimationClip> clip_;
    Ref<GameObject> root_;
    std::vector<Target> targets_;
    int missing_ = 0;
};

// Empty when the clip event's operation is found on its target below `root` and takes its argument;
// otherwise what is wrong. Clip players ask this of their clips when a scene or prefab is built.
std::string CheckClipEvent(const AnimEvent& e, const GameObject& root);
std::string CheckClipEvents(const AnimationClip& clip, const GameObject& root);

}  // namespace fl
