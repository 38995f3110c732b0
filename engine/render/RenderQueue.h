// RenderQueue: what one camera draws this frame. It walks the enabled renderers, blob shadows and
// particle emitters, drops those outside the camera's layers or view (after the curved-world bend),
// and groups the rest into instanced batches: opaque ones by mesh and texture, then shadows, then
// transparent ones and particles back to front. Scratch lists are kept between frames, so a steady
// frame allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace fl {

class ParticleSystem;
struct Particle;

struct QueueCounts {
    int objects = 0;  // instances queued
    int batches = 0;
    int64_t triangles = 0;
};

class RenderQueue {
  public:
    RenderQueue();
    // `particleSystems` are the emitters to draw (entries may be null), or null for none.
    void Build(const CameraPass& pass, uint32_t cullingMask,
               const std::vector<ParticleSystem*>* particleSystems);

    const std::vector<DrawBatch>& batches() const { return batches_; }
    const std::vector<InstanceData>& instances() const { return instances_; }
    QueueCounts counts() const;

  private:
    struct Item {
        uint32_t flags;
        uint64_t texture;
        uint64_t mesh;
        float depth;
        uint32_t data;
        const MeshPtr* meshRef;
        const TexturePtr* textureRef;
    };
    void CollectRenderers(const CameraPass& pass, uint32_t cullingMask);
    void CollectShadows(const CameraPass& pass, uint32_t cullingMask);
    void CollectParticles(const CameraPass& pass, uint32_t cullingMask,
                          const std::vector<ParticleSystem*>& systems);
    const TexturePtr& Sprite(const std::string& name);
    // The camera-facing quad of one particle at `position` (world), streaked when the emitter asks.
    static Mat4 Billboard(const CameraPass& pass, const ParticleSystem& ps, const Particle& p,
                          const Vec3& position);
    void SortAndBatch();
    bool Visible(const Vec3& centre, float radius) const;

    Vec4 planes_[6];
    Vec3 viewForward_{0, 0, 1};
    Vec3 viewPosition_{0, 0, 0};
    std::vector<Item> items_;
    std::vector<InstanceData> unsorted_;
    std::vector<InstanceData> instances_;
    std::vector<DrawBatch> batches_;
    MeshPtr shadowQuad_;
    MeshPtr particleQuad_;
    std::unordered_map<std::string, TexturePtr> sprites_;  // by name; null when it did not load
};

}  // namespace fl
