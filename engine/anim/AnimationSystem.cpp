// The per-frame walk over animation components.
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"

namespace fl {

void AnimationSystem::OnAnimate(float dt, float unscaledDt) {
    walking_ = true;
    // By index: a call made by an animation may switch on another player, which is appended.
    for (size_t i = 0; i < animations_.size(); ++i)
        if (Animation* a = animations_[i]) a->Advance(a->unscaledTime ? unscaledDt : dt);
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->Advance(a->unscaledTime ? unscaledDt : dt);
    for (size_t i = 0; i < particles_.size(); ++i)
        if (ParticleSystem* p = particles_[i]) p->Simulate(p->unscaledTime ? unscaledDt : dt);
    walking_ = false;
    std::erase(animations_, nullptr);
    std::erase(animators_, nullptr);
    std::erase(particles_, nullptr);
}

size_t AnimationSystem::liveParticleCount() const {
    size_t n = 0;
    for (const ParticleSystem* p : particles_)
        if (p) n += p->particles().size();
    return n;
}

}  // namespace fl
