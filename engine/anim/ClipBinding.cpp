// Resolving a clip's tracks against an object tree, posing it, and making the clip's calls.
#include "engine/anim/ClipBinding.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace fl {
namespace {

// A missing part is normal (not every rig has every part); a property nobody registered is a typo
// or a module not set up, and is said once.
void WarnUnknownProperty(const AnimTrack& track) {
    static std::set<std::pair<std::string, std::string>> told;
    if (told.insert({track.component, track.property}).second)
        std::fprintf(stderr, "animation: no module registered property '%s' of '%s'\n",
                     track.property.c_str(), track.component.c_str());
}

}  // namespace

void ClipBinding::Clear() {
    clip_.reset();
    targets_.clear();
    missing_ = 0;
}

void ClipBinding::Bind(GameObject& root, AssetRef<AnimationClip> clip) {
    targets_.clear();
    missing_ = 0;
    clip_ = std::move(clip);
    root_ = Ref<GameObject>(root);
    if (!clip_) return;
    targets_.reserve(clip_->tracks.size());
    for (const AnimTrack& track : clip_->tracks) {
        GameObject* part = track.path.empty() ? &root : root.FindChild(track.path);
        const AnimProperty::Binding* binding = AnimProperty::Find(track.component, track.property);
        if (!binding) WarnUnknownProperty(track);
        Component* component = nullptr;
        if (part && binding && binding->type) component = part->GetComponent(*binding->type);
        if (!part || !binding || binding->size != track.size || (binding->type && !component)) {
            ++missing_;
            continue;
        }
        targets_.push_back({&track, binding, Ref<GameObject>(part), Ref<Component>(component)});
    }
}

void ClipBinding::Apply(float time) const {
    float values[4];
    for (const Target& t : targets_) {
        GameObject* object = t.object.Get();
        if (!object) continue;
        Component* component = nullptr;
        if (t.binding->type && !(component = t.component.Get())) continue;
        t.track->Sample(time, values);
        t.binding->apply(*object, component, values);
    }
}

void ClipBinding::Send(const AnimEvent& e) const {
    GameObject* root = root_.Get();
    if (!root) return;
    GameObject* target = e.path.empty() ? root : root->FindChild(e.path);
    if (!target) return;
    if (!target->SendMessage(e.function, e.arg))
        std::fprintf(stderr, "animation '%s': no operation '%s' on '%s' takes this call\n",
                     clip_->name.c_str(), e.function.c_str(), target->name().c_str());
}

}  // namespace fl
