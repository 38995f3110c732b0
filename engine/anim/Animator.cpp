// The state machine player: triggers, transitions, state clips and their calls.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipBinding.h"
#include "engine/core/World.h"

namespace fl {

// Runs one state of a controller at a time: outside calls set triggers or pick a state, and
// Advance does the rest. A step takes a due transition, moves the clip time, poses the tree, makes
// the clip's calls and then tries the transitions that wait for the clip's end. The state index
// means something only together with `started_`, so EnsureStarted comes before a state is advanced
// or chosen.
void Animator::Register(bool add) { AnimationSystem::Enroll(*this, add); }

void Animator::OnEnable() {
    Register(true);
    started_ = nullptr;  // back on: start again from the default state
    EnsureStarted();
}

void Animator::OnDisable() {
    Register(false);
    // Triggers fired while the animator is off are kept for when it is switched on again; those
    // left over when it goes off belong to what was showing and are dropped.
    triggers_.clear();
}

// Restarts when the assigned controller differs from the one the state index belongs to, so a
// controller swapped while running is noticed at the next step.
void Animator::EnsureStarted() {
    if (controller.get() == started_) return;
    started_ = controller.get();
    state_ = -1;
    binding_.Clear();
    if (started_ && !started_->states.empty()) Enter(started_->defaultState);
}

void Animator::Enter(int state) {
    state_ = state;
    time_ = 0;
    fresh_ = true;
    passDone_ = false;
    binding_.Bind(gameObject(), started_->states[state].clip);
}

void Animator::SetTrigger(const std::string& trigger) {
    if (!IsTriggerSet(trigger)) triggers_.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) {
    std::erase(triggers_, trigger);
}

bool Animator::IsTriggerSet(std::string_view trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

void Animator::Play(const std::string& stateName) {
    // Without this, a Play before the first step would be lost: the next Advance would enter the
    // default state over it.
    EnsureStarted();
    if (!started_) return;
    const int state = started_->FindState(stateName);
    if (state >= 0) Enter(state);
}

bool Animator::IsInState(int layer, std::string_view stateName) const {
    return layer == 0 && started_ && state_ >= 0 && started_->states[state_].name == stateName;
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return started_ && state_ >= 0 ? started_->states[state_].name : none;
}

float Animator::normalizedTime() const {
    if (!started_ || state_ < 0) return 0;
    const auto& clip = started_->states[state_].clip;
    return clip && clip->length > 0 ? time_ / clip->length : 0;
}

bool Animator::Matches(const AnimatorTransition& t, bool atEnd) const {
    // A `from` below 0 also fits the target state itself, so such a transition can restart the
    // state it leads to.
    if (t.from >= 0 && t.from != state_) return false;
    if (t.atEnd && !atEnd) return false;
    if (!t.atEnd && t.trigger.empty()) return false;  // a transition needs a reason
    return t.trigger.empty() || IsTriggerSet(t.trigger);
}

bool Animator::TakeTransition(bool atEnd) {
    for (const AnimatorTransition& t : started_->transitions) {
        if (!Matches(t, atEnd)) continue;
        if (!t.trigger.empty()) ResetTrigger(t.trigger);
        Enter(t.to);
        return true;
    }
    return false;
}

void Animator::Advance(float dt) {
    EnsureStarted();
    if (state_ < 0) return;
    TakeTransition(passDone_);
    const AnimatorStateInfo& info = started_->states[state_];
    const float length = info.clip ? info.clip->length : 0;
    const int state = state_;
    const AnimatorController* owner = started_;
    // The clip's calls may destroy this animator, switch it off or change its state, so `alive`
    // goes through the handle before reading anything.
    Ref<Animator> self(this);
    auto alive = [&] {
        Animator* a = self.Get();
        return a && a->isActiveAndEnabled() && a->started_ == owner && a->state_ == state;
    };
    bool inclusive = fresh_;
    fresh_ = false;
    float from = time_;
    float to = from + dt * std::max(speed * info.speed, 0.0f);
    if (info.wrapMode == WrapMode::Loop && length > 0) {
        passDone_ = false;
        // At most four passes make their calls in one step. With length 0.5 and `to` 3.25, four
        // passes leave 1.25, and fmod drops two more silently to reach 0.25.
        for (int pass = 0; to >= length && pass < 4; ++pass) {
            binding_.Apply(length);
            if (!binding_.FireEvents(from, length, inclusive, alive)) return;
            passDone_ = true;
            from = 0;
            to -= length;
            inclusive = true;
        }
        if (to >= length) to = std::fmod(to, length);
    } else if (to >= length) {
        to = length;
        passDone_ = true;
    }
    // Stored before the last calls, so a state entered by one of them keeps its own time of 0.
    time_ = to;
    binding_.Apply(to);
    if (!binding_.FireEvents(from, to, inclusive, alive)) return;
    if (passDone_) TakeTransition(true);
}

std::string Animator::CheckBindings() const {
    if (!controller) return {};
    for (const AnimatorStateInfo& state : controller->states)
        if (state.clip)
            if (std::string problem = CheckClipEvents(*state.clip, gameObject()); !problem.empty())
                return "state '" + state.name + "', " + problem;
    return {};
}

}  // namespace fl
