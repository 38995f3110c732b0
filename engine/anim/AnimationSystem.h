// AnimationSystem: advances every enabled clip player, animator and particle emitter once a frame,
// after LateUpdate, on game time or (per component) on real time. The renderer reads the live
// emitters through `particleSystems()`.
#pragma once

#include <vector>

#include "engine/core/System.h"
#include "engine/core/World.h"

namespace fl {

class Animation;
class Animator;
class ParticleSystem;
class Component;

class AnimationSystem : public System {
  public:
    void OnAnimate(float dt, float unscaledDt) override;

    // Called by the components as they are switched on and off.
    void Add(Animation& a) { AddTo(animations_, &a); }
    void Remove(Animation& a) { RemoveFrom(animations_, &a); }
    void Add(Animator& a) { AddTo(animators_, &a); }
    void Remove(Animator& a) { RemoveFrom(animators_, &a); }
    void Add(ParticleSystem& p) { AddTo(particles_, &p); }
    void Remove(ParticleSystem& p) { RemoveFrom(particles_, &p); }

    // Adds (or removes) a player, animator or emitter to the current world's animation system, if
    // there is one: what each of them does when it is switched on or off.
    template <class T>
    static void Enroll(T& item, bool add) {
        if (!World::HasCurrent()) return;
        if (auto* system = World::Current().GetSystem<AnimationSystem>()) {
            if (add)
                system->Add(item);
            else
                system->Remove(item);
        }
    }

    // Enabled emitters (entries may be null while a frame runs; skip them).
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    size_t liveParticleCount() const;

  private:
    // Components leave the lists by leaving a hole, so a call made by an animation may switch
    // players on and off while the lists are walked; holes are closed after the walk.
    template <class T>
    void AddTo(std::vector<T*>& list, T* item) {
        for (T* p : list)
            if (p == item) return;
        list.push_back(item);
    }
    template <class T>
    void RemoveFrom(std::vector<T*>& list, T* item) {
        for (T*& p : list)
            if (p == item) p = nullptr;
        if (!walking_) std::erase(list, nullptr);
    }

    std::vector<Animation*> animations_;
    std::vector<Animator*> animators_;
    std::vector<ParticleSystem*> particles_;
    bool walking_ = false;
};

}  // namespace fl
