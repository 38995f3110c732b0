// The clip player: states by name, playback, wrapping, and the calls a clip makes.
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipBinding.h"
#include "engine/core/World.h"

namespace fl {

// Plays one named clip state at a time on its object. States are built from the clips list and the
// default clip whenever a name is looked up; Play binds the chosen state to the object tree, and
// Advance moves its time, applies the values and makes the clip's calls. Enabling enrols the
// player with the AnimationSystem, and disabling withdraws it and rewinds the current state.
void Animation::Register(bool add) {
    AnimationSystem::Enroll(*this, add);
}

void Animation::OnEnable() {
    Register(true);
    if (playAutomatically && clip) Play(clip->name);
}

void Animation::OnDisable() {
    Register(false);
    Stop();
}

void Animation::SyncStates() {
    // The remembered list is the clips in order with the default clip last, so two clips give
    // three entries. Any replaced, moved, added or removed clip makes it differ.
    bool same = syncedClips_.size() == clips.size() + 1 && syncedClips_.back() == clip.get();
    for (size_t i = 0; same && i < clips.size(); ++i) same = syncedClips_[i] == clips[i].get();
    if (same) return;
    syncedClips_.clear();
    for (auto& c : clips) {
        syncedClips_.push_back(c.get());
        if (c) AddClip(c);
    }
    syncedClips_.push_back(clip.get());
    // Added last, so the default clip takes over the state when a listed clip has the same name.
    // States of clips no longer listed are kept.
    if (clip) AddClip(clip);
}

AnimationState* Animation::StateOf(const AssetRef<AnimationClip>& clip) {
    if (!clip) return nullptr;
    // The match is by name, so the state returned may hold a different clip that has the same
    // name.
    if (AnimationState* state = GetState(clip->name)) return state;
    AddClip(clip);
    return GetState(clip->name);
}

void Animation::AddClip(AssetRef<AnimationClip> newClip, const std::string& name) {
    if (!newClip) return;
    const std::string& stateName = name.empty() ? newClip->name : name;
    for (auto& s : states_) {
        if (s->name != stateName) continue;
        // The same clip again leaves time and speed alone, so a resync does not disturb a state
        // that is playing.
        if (s->clip == newClip) return;
        s->clip = newClip;
        s->speed = newClip->speed;
        s->wrapMode = newClip->wrapMode;
        s->time = 0;
        // The binding still belongs to the old clip; a playing state must be bound again before
        // its next step.
        if (s.get() == current_ && s->playing_) s->binding_.Bind(gameObject(), newClip);
        return;
    }
    auto state = std::make_unique<AnimationState>();
    state->name = stateName;
    state->clip = newClip;
    state->speed = newClip->speed;
    state->wrapMode = newClip->wrapMode;
    // States are held by pointer, so current_ and pointers handed to callers survive growth of the
    // list.
    states_.push_back(std::move(state));
}

int Animation::clipCount() {
    SyncStates();
    return static_cast<int>(states_.size());
}

AnimationState* Animation::GetState(std::string_view name) {
    SyncStates();
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    AnimationState* state = GetState(name);
    if (!state) return false;
    if (current_ && current_ != state) {
        current_->playing_ = false;
        current_->time = 0;
    }
    current_ = state;
    // Playing the state that is already playing neither restarts nor rebinds it.
    if (!state->playing_) {
        state->playing_ = true;
        state->fresh_ = true;
        state->binding_.Bind(gameObject(), state->clip);
    }
    return true;
}

void Animation::Play() {
    if (clip) Play(clip->name);
}

// Rewinds the time but applies nothing, so the object keeps its last pose.
void Animation::Stop() {
    if (!current_) return;
    current_->playing_ = false;
    current_->time = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
    return current_ && current_->playing() && current_->name == name;
}

void Animation::Advance(float dt) {
    AnimationState* s = current_;
    if (!s || !s->playing_) return;
    const float length = s->length();
    // A time set from outside since the last step counts as a fresh start at that time.
    const bool includeFrom = s->fresh_ || s->time != s->advancedTo_;
    s->fresh_ = false;
    float from = s->time;
    float to = from + dt * std::max(s->speed, 0.0f);
    Ref<Animation> self(this);
    // A clip's call may destroy or disable this player, or switch its state. The weak reference is
    // checked before any member, and when FireEvents returns false the code leaves at once without
    // touching s.
    auto alive = [&] {
        Animation* a = self.Get();
        return a && a->isActiveAndEnabled() && a->current_ == s && s->playing_;
    };
    // Clips of zero length also end here, whatever their wrap mode, which keeps a zero divisor
    // away from fmod below.
    if (s->wrapMode == WrapMode::Once || length <= 0) {
        const bool ended = to >= length;
        if (ended) to = length;
        s->time = s->advancedTo_ = to;
        s->binding_.Apply(to);
        if (!s->binding_.FireEvents(from, to, includeFrom, alive)) return;
        // The object stays in the end pose applied above, while the time returns to 0 for the next
        // Play.
        if (ended) {
            s->playing_ = false;
            s->time = s->advancedTo_ = 0;
        }
        return;
    }
    // Looping: make the calls of every pass crossed (a very long step makes at most a few passes).
    bool inclusive = includeFrom;
    // With length 1, a step from 0.8 to 1.3 applies the end, makes the calls from 0.8 to 1, then
    // goes on from 0 to 0.3 with calls at 0 included.
    for (int pass = 0; to >= length && pass < 4; ++pass) {
        s->binding_.Apply(length);
        if (!s->binding_.FireEvents(from, length, inclusive, alive)) return;
        from = 0;
        to -= length;
        inclusive = true;
    }
    // Still past the end after four passes: fmod drops the remaining whole passes, and their calls
    // are not made.
    if (to >= length) to = std::fmod(to, length);
    s->time = s->advancedTo_ = to;
    s->binding_.Apply(to);
    s->binding_.FireEvents(from, to, inclusive, alive);
}

// Returns the first problem found, the default clip's before the list's; an empty string means
// none was found.
std::string Animation::CheckBindings() const {
    if (clip)
        if (std::string problem = CheckClipEvents(*clip, gameObject()); !problem.empty()) return problem;
    for (const auto& c : clips)
        if (c)
            if (std::string problem = CheckClipEvents(*c, gameObject()); !problem.empty()) return problem;
    return {};
}

}  // namespace fl
