// ParticleSystem: a pooled CPU particle emitter drawn as camera-facing billboards by the renderer.
// It emits at a rate and in bursts for `duration` seconds (then again when looping); each particle
// flies from the emitter with a random speed in a cone, falls with gravity, and changes size and
// colour over its life. Particles live in world space (they stay behind a moving emitter) unless
// `worldSpace` is off: then they live in the emitter's own frame and move and turn with it. Simulated
// by the animation system after LateUpdate.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fl {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
    template <class V>
    void Visit(V& v) {
        v.Field("time", time);
        v.Field("count", count);
    }
};

// What the renderer draws: position, size (world units across) and colour. Position and velocity are
// in world space, or in the emitter's own space when its `worldSpace` is off.
struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Color color;
    float size = 1;
    float startSize = 1;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
  public:
    float duration = 1;
    bool loop = false;
    bool playOnAwake = true;
    Vec2 startLifetime{1, 1};  // seconds, drawn between the two
    Vec2 startSpeed{2, 4};     // units per second
    Vec2 startSize{0.2f, 0.3f};
    float endSizeFactor = 1;  // size at the end of life relative to the start
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float gravity = 0;        // multiples of 9.81 units/s² downward
    float emissionRate = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 100;
    Vec3 direction{0, 1, 0};  // local emission axis
    float spreadAngle = 25;   // degrees from the axis
    float shapeRadius = 0;    // particles start within this distance of the emitter
    bool worldSpace = true;
    bool unscaledTime = false;
    std::string texture;  // the renderer's sprite name; empty for a soft round dot
    bool additive = false;
    // Streaks: each particle is drawn out behind it along its motion across the view, by its
    // speed times this many seconds; 0 draws round dots.
    float velocityStretch = 0;

    template <class V>
    void Visit(V& v) {
        v.Field("duration", duration);
        v.Field("loop", loop);
        v.Field("playOnAwake", playOnAwake);
        v.Field("startLifetime", startLifetime);
        v.Field("startSpeed", startSpeed);
        v.Field("startSize", startSize);
        v.Field("endSizeFactor", endSizeFactor);
        v.Field("startColor", startColor);
        v.Field("endColor", endColor);
        v.Field("gravity", gravity);
        v.Field("emissionRate", emissionRate);
        v.Field("bursts", bursts);
        v.Field("maxParticles", maxParticles);
        v.Field("direction", direction);
        v.Field("spreadAngle", spreadAngle);
        v.Field("shapeRadius", shapeRadius);
        v.Field("worldSpace", worldSpace);
        v.Field("unscaledTime", unscaledTime);
        v.Field("texture", texture);
        v.Field("additive", additive);
        v.Field("velocityStretch", velocityStretch);
        v.Method("Play", &ParticleSystem::Play);
        v.Method("Stop", &ParticleSystem::Stop);
        v.Method("Clear", &ParticleSystem::Clear);
    }

    void OnEnable() override;
    void OnDisable() override;

    // Starts a new cycle (restarts one that runs); live particles stay.
    void Play();
    // Stops emitting: IsPlaying() is false at once, live particles finish their lives (IsAlive()).
    void Stop();
    void Clear();  // removes every live particle
    // True from Play until Stop, or, without looping, until the cycle is over and the last
    // particle has died.
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !live_.empty(); }
    float time() const { return time_; }  // seconds into the current cycle

    std::span<const Particle> particles() const { return live_; }

    // One step of `dt` seconds (scaled or unscaled as the system chose for this emitter).
    void Simulate(float dt);

  private:
    void Register(bool add);
    void Emit(int count);
    void Spawn(const Mat4& world);
    Vec3 Fall(float dt);  // this step's gravity, in the frame the particles live in
    float Rand(float lo, float hi);
    Vec3 ConeDirection();

    std::vector<Particle> live_;  // reserved to maxParticles: no allocation while playing
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitCarry_ = 0;  // fractional particles owed by the rate
    size_t nextBurst_ = 0;
    uint64_t rng_ = 0;
};

}  // namespace fl
