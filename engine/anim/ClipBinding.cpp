// Resolving a clip's tracks against an object tree, posing it, and making the clip's calls.
#include "engine/anim/ClipBinding.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "engine/core/CallReport.h"
#include "engine/core/GameObject.h"

namespace fl {
namespace {

// A missing part is normal (not every rig has every part); a property nobody registered is a typo
// or a module not set up, and is said once.
void WarnUnknownProperty(const AnimTrack& track) {
    // Lives as long as the process and is keyed by component and property, so many players of one
    // clip print a single line.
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
    // The targets point into the tracks of the clip held so far, so they go before that clip is
    // let go.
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
        // The value counts must agree because Sample fills only as many values as the track has: a
        // one-value track on a three-value property counts as missing. A binding without a
        // component type works on the object itself and needs no component.
        if (!part || !binding || binding->size != track.size || (binding->type && !component)) {
            ++missing_;
            continue;
        }
        // The track pointer leads into the clip, which `clip_` keeps alive; the clip's track list
        // must not change while it is bound.
        targets_.push_back({&track, binding, Ref<GameObject>(part), Ref<Component>(component)});
    }
}

void ClipBinding::Apply(float time) const {
    // Room for the largest key, which holds four values.
    float values[4];
    for (const Target& t : targets_) {
        GameObject* object = t.object.Get();
        if (!object) continue;
        Component* component = nullptr;
        // A component can be gone while its object lives on, so both handles are asked at every
        // pose.
        if (t.binding->type && !(component = t.component.Get())) continue;
        t.track->Sample(time, values);
        t.binding->apply(*object, component, values);
    }
}

void ClipBinding::Send(const AnimEvent& e) const {
    GameObject* root = root_.Get();
    if (!root) return;
    // Looked up at each call, unlike the track targets, so a part added after Bind can still
    // receive it.
    GameObject* target = e.path.empty() ? root : root->FindChild(e.path);
    if (target && target->TrySendMessage(e.function, e.arg)) return;
    ReportUnreceivedCall("animation '" + clip_->name + "' on '" + ObjectPath(root) + "': " +
                         CheckClipEvent(e, *root));
}

// The first component with an operation of that name decides: when it does not take the argument,
// the later components are not asked.
std::string CheckClipEvent(const AnimEvent& e, const GameObject& root) {
    const GameObject* target = e.path.empty() ? &root : root.FindChild(e.path);
    if (!target) return "the event '" + e.function + "' names a part '" + e.path + "' the object does not have";
    for (const auto& c : target->components()) {
        const MethodInfo* m = c->type().FindMethod(e.function);
        if (!m) continue;
        if (m->Accepts(e.arg)) return {};
        return "the event '" + e.function + "' passes an argument its operation on '" + ObjectPath(target) +
               "' does not take";
    }
    return "the event '" + e.function + "' finds no component of '" + ObjectPath(target) + "' with that operation";
}

std::string CheckClipEvents(const AnimationClip& clip, const GameObject& root) {
    for (const AnimEvent& e : clip.events)
        if (std::string problem = CheckClipEvent(e, root); !problem.empty())
            return "clip '" + clip.name + "': " + problem;
    return {};
}

}  // namespace fl
