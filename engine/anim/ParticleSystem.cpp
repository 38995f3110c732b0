// Emission, motion and ageing of pooled particles.
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"

namespace fl {
namespace {

// Emitters draw from their own streams so effects never shift the game's random sequence.
uint64_t NextSeed() {
    // The step is odd, so successive calls give different seeds and zero does not come up in
    // practice; Play reads a zero rng_ as not yet seeded.
    static uint64_t counter = 0x9e3779b97f4a7c15ull;
    return counter += 0x9e3779b97f4a7c15ull;
}

Color Mix(const Color& a, const Color& b, float u) {
    return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
}

}  // namespace

void ParticleSystem::Register(bool add) {
    AnimationSystem::Enroll(*this, add);
}

void ParticleSystem::OnEnable() {
    Register(true);
    if (playOnAwake) Play();
}

// Stop only ends emission, so Clear is needed as well to drop the particles still flying; an
// emitter enabled again starts empty.
void ParticleSystem::OnDisable() {
    Register(false);
    Stop();
    Clear();
}

// The seed is drawn once, so a restart carries on the random sequence instead of repeating it. A
// negative maxParticles must be raised to 0 before the cast to size_t, which would turn it into a
// huge reservation.
void ParticleSystem::Play() {
    if (rng_ == 0) rng_ = NextSeed();
    maxParticles = std::max(maxParticles, 0);
    live_.reserve(static_cast<size_t>(maxParticles));
    // Simulate walks the bursts with a single forward index, so they must be in time order; bursts
    // with equal times keep their listed order.
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    playing_ = emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop() {
    playing_ = emitting_ = false;
}

void ParticleSystem::Clear() {
    live_.clear();
}

float ParticleSystem::Rand(float lo, float hi) {
    // splitmix64: small, fast and good enough for effects.
    uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so u runs from 0 to just below 1. A draw of 2^23 gives
    // u = 0.5, and Rand(2, 4) then returns 3.
    const float u = static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    return lo + (hi - lo) * u;
}

Vec3 ParticleSystem::ConeDirection() {
    const float len = glm::length(direction);
    const Vec3 axis = len > 1e-6f ? direction / len : Vec3(0, 1, 0);
    const float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap of the
    // sphere; drawing the angle would crowd them around the axis. A spread of 180 gives cosines
    // from -1 to 1, the whole sphere.
    const float cosTheta = Rand(std::cos(spread), 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = Rand(0.0f, 6.2831853f);
    // The helper must not be parallel to the axis, or the cross product would vanish and normalize
    // would divide by zero.
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 u = glm::normalize(glm::cross(axis, helper));
    const Vec3 v = glm::cross(axis, u);
    return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

void ParticleSystem::Spawn(const Mat4& world) {
    Particle p;
    // A local-space particle is born and moves in the emitter's own frame; the renderer places it.
    const glm::mat3 basis = worldSpace ? glm::mat3(world) : glm::mat3(1);
    Vec3 offset{0};
    if (shapeRadius > 0) offset = ConeDirection() * Rand(0.0f, shapeRadius);
    p.position = (worldSpace ? Vec3(world[3]) : Vec3(0)) + basis * offset;
    Vec3 dir = basis * ConeDirection();
    // The basis carries the emitter's scale too; normalizing keeps that scale out of the speed,
    // while the start offset above does grow with it.
    const float dirLen = glm::length(dir);
    if (dirLen > 1e-6f) dir /= dirLen;
    p.velocity = dir * Rand(startSpeed.x, startSpeed.y);
    p.lifetime = std::max(Rand(startLifetime.x, startLifetime.y), 1e-3f);
    p.startSize = p.size = Rand(startSize.x, startSize.y);
    p.color = startColor;
    live_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Mat4& world = transform().localToWorld();
    // Particles over the limit are dropped, not owed: a burst of 10 with 95 of 100 alive spawns 5.
    for (int i = 0; i < count && live_.size() < static_cast<size_t>(maxParticles); ++i) Spawn(world);
}

Vec3 ParticleSystem::Fall(float dt) {
    const Vec3 fall(0, -9.81f * gravity * dt, 0);
    if (worldSpace || gravity == 0) return fall;
    // World down seen from the emitter's frame, so local particles fall the same way.
    const glm::mat3 basis(transform().localToWorld());
    // An emitter scaled flat has no inverse matrix, so its local particles get no gravity.
    // Otherwise the inverse also undoes scale: at scale 2 the local fall is halved and looks the
    // same in the world.
    if (std::abs(glm::determinant(basis)) < 1e-12f) return Vec3(0);
    return glm::inverse(basis) * fall;
}

void ParticleSystem::Simulate(float dt) {
    if (!playing_ && live_.empty()) return;
    const Vec3 fall = Fall(dt);
    for (size_t i = 0; i < live_.size();) {
        Particle& p = live_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so i stays put to process it next. Removal is cheap
            // but does not keep the particles in order.
            p = live_.back();
            live_.pop_back();
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        const float u = p.age / p.lifetime;
        p.color = Mix(startColor, endColor, u);
        p.size = p.startSize * (1 + (endSizeFactor - 1) * u);
        ++i;
    }

    // Emission, cycle by cycle (a long step may end one cycle and start the next).
    const float cycle = std::max(duration, 0.01f);
    float remaining = std::max(dt, 0.0f);
    // At most 16 passes per call bound the work when a long step meets a very short cycle; time
    // left after them is dropped.
    for (int guard = 0; emitting_ && guard < 16; ++guard) {
        const float step = std::min(remaining, cycle - time_);
        const float end = time_ + step;
        // A burst exactly at the end of a step waits for the next one, except when the cycle ends:
        // then all that remain fire, even those timed beyond the duration.
        while (nextBurst_ < bursts.size() && (bursts[nextBurst_].time < end || end >= cycle)) {
            Emit(bursts[nextBurst_].count);
            ++nextBurst_;
        }
        // At 10 per second, a step of 0.25 owes 2.5: two are emitted and 0.5 is kept, so the next
        // such step emits three.
        emitCarry_ += std::max(emissionRate, 0.0f) * step;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        time_ = end;
        remaining -= step;
        if (time_ >= cycle) {
            if (!loop) {
                emitting_ = false;
                break;
            }
            time_ = 0;
            nextBurst_ = 0;
        }
        if (remaining <= 0) break;
    }
    // Checked after emission, because the final step may just have added particles that still have
    // to live out their time.
    if (playing_ && !emitting_ && live_.empty()) playing_ = false;
}

}  // namespace fl
