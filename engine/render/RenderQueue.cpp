// Culling and batching for one camera.
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cstdio>
#include <glm/geometric.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/content/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace fl {

namespace {

// Opaque first, then blob shadows on the ground, then everything blended, far to near.
int PassOf(uint32_t flags) {
    // Tested first because particles without a sprite carry the shadow flag too, yet must sort
    // among the blended items.
    if (flags & kBatchTransparent) return 2;
    if (flags & kBatchShadow) return 1;
    return 0;
}

// Stores the top three rows of the matrix one after another; glm indexes by column first, hence
// m[col][row]. The translation lands in model[3], model[7] and model[11]. The bottom row is
// dropped, so the matrix must be affine.
void FillInstance(InstanceData& d, const Mat4& m, const Color& c, const Vec4& params) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) d.model[row * 4 + col] = m[col][row];
    d.color[0] = c.r, d.color[1] = c.g, d.color[2] = c.b, d.color[3] = c.a;
    d.params[0] = params.x, d.params[1] = params.y, d.params[2] = params.z, d.params[3] = params.w;
}

// Finds the longest axis column, comparing squares so that one root is enough. A scale of (1, 2,
// 3) gives √9 = 3, the factor for a bounding radius.
float MaxScale(const Mat4& m) {
    const float sx = glm::dot(Vec3(m[0]), Vec3(m[0])), sy = glm::dot(Vec3(m[1]), Vec3(m[1]));
    const float sz = glm::dot(Vec3(m[2]), Vec3(m[2]));
    return std::sqrt(std::max({sx, sy, sz}));
}

}  // namespace

RenderQueue::RenderQueue() : shadowQuad_(Primitives::Plane()), particleQuad_(Primitives::Quad()) {}

// Rejects a sphere only when it lies wholly behind one plane, so one just outside a frustum corner
// may still pass. Relies on the planes Build has set.
bool RenderQueue::Visible(const Vec3& c, float radius) const {
    for (const Vec4& p : planes_)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

// Rebuilds the queue for one camera. The planes, view direction and position must be set before
// the collectors run, since those cull and measure depth with them; sorting waits until all items
// are in. A null particleSystems skips particles.
void RenderQueue::Build(const CameraPass& pass, uint32_t cullingMask,
                        const std::vector<ParticleSystem*>* particleSystems) {
    // Frustum planes from the rows of the view-projection matrix, normalised for sphere tests.
    const Mat4& m = pass.viewProjection;
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 r3 = row(3);
    // A clip-space point is inside when −w ≤ x ≤ w, which gives r3 + row(0) and r3 − row(0) as
    // planes with a positive inner side; y and z follow alike.
    const Vec4 raw[6] = {r3 + row(0), r3 - row(0), r3 + row(1), r3 - row(1), r3 + row(2), r3 - row(2)};
    // Unit normals make the plane value a distance in world units, comparable with a radius. The
    // floor avoids dividing by zero.
    for (int i = 0; i < 6; ++i) planes_[i] = raw[i] / std::max(glm::length(Vec3(raw[i])), 1e-8f);
    const Mat4 inv = pass.inverseViewProjection;
    // Takes the centres of the near and far planes back to world space. The division by w undoes
    // perspective, so the direction comes out right for orthographic cameras as well.
    Vec4 nearPoint = inv * Vec4(0, 0, -1, 1), farPoint = inv * Vec4(0, 0, 1, 1);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    viewForward_ = glm::normalize(Vec3(farPoint - nearPoint));
    viewPosition_ = pass.position;

    // Items refer to unsorted_ by index, so the two lists are cleared together.
    items_.clear();
    unsorted_.clear();
    CollectRenderers(pass, cullingMask);
    CollectShadows(pass, cullingMask);
    if (particleSystems) CollectParticles(pass, cullingMask, *particleSystems);
    SortAndBatch();
}

void RenderQueue::CollectRenderers(const CameraPass& pass, uint32_t cullingMask) {
    for (const auto& entry : MeshRenderer::All()) {
        const MeshRenderer& r = *entry.item;
        if (!r.mesh || r.mesh->triangleCount() == 0) continue;
        const int layer = r.gameObject().layer();
        // The range test has to come first: shifting by a negative amount or by 32 and more is
        // undefined.
        if (layer < 0 || layer > 31 || !(cullingMask & (1u << layer))) continue;
        const Material& mat = r.material;
        const float bend = mat.floats.empty() ? 1.0f : mat.GetFloat(Material::kBend, 1);
        const Mat4& world = r.transform().localToWorld();
        // The bend is added before culling, so that an object is judged where it will appear.
        Vec3 centre = Vec3(world * Vec4(r.mesh->bounds().center(), 1));
        if (!pass.bend.IsFlat() && bend != 0)
            centre += CurvedWorld::Offset(pass.bend, centre, pass.position, pass.bendForward) * bend;
        if (!Visible(centre, r.mesh->boundingRadius() * MaxScale(world))) continue;

        uint32_t flags = 0;
        if (mat.transparent || mat.color.a < 1) flags |= kBatchTransparent;
        if (mat.doubleSided) flags |= kBatchDoubleSided;
        // A negative determinant means the transform reverses triangle winding: scale (−1, 1, 1)
        // sets the flag, while (−1, −1, 1) is a mere rotation and does not.
        if (glm::determinant(glm::mat3(world)) < 0) flags |= kBatchMirrored;
        const float emission = mat.floats.empty() ? 0.0f : mat.GetFloat(Material::kEmission, 0);
        const float fog = mat.floats.empty() ? 1.0f : mat.GetFloat(Material::kFog, 1);
        unsorted_.emplace_back();
        FillInstance(unsorted_.back(), world, mat.color, {emission, fog, bend, 0});
        // The item keeps the addresses of the component's mesh and texture handles, so these must
        // stay in place until SortAndBatch copies them.
        items_.push_back({flags, mat.texture ? mat.texture->id() : 0, r.mesh->id(),
                          glm::dot(centre - viewPosition_, viewForward_),
                          static_cast<uint32_t>(unsorted_.size() - 1), &r.mesh, &mat.texture});
    }
}

void RenderQueue::CollectShadows(const CameraPass& pass, uint32_t cullingMask) {
    // Static because items keep its address beyond this function.
    static const TexturePtr kNoTexture;
    for (const auto& entry : BlobShadow::All()) {
        const BlobShadow& s = *entry.item;
        const int layer = s.gameObject().layer();
        if (layer < 0 || layer > 31 || !(cullingMask & (1u << layer))) continue;
        Vec3 centre;
        float radius = 0, opacity = 0;
        if (!s.Place(centre, radius, opacity)) continue;
        centre.y += 0.01f;
        Vec3 bent = centre;
        if (!pass.bend.IsFlat())
            bent += CurvedWorld::Offset(pass.bend, centre, pass.position, pass.bendForward);
        // The quad reaches one radius to each side, so its corners are 1.414 radii from the
        // centre; 1.5 covers them.
        if (!Visible(bent, radius * 1.5f)) continue;
        Mat4 world(1);
        // The plane is 1 wide, so a radius of 0.4 needs a scale of 0.8. Its y scale has no effect
        // on a flat shape.
        world[0][0] = world[2][2] = radius * 2;
        world[3] = Vec4(centre, 1);
        unsorted_.emplace_back();
        FillInstance(unsorted_.back(), world, {0, 0, 0, opacity}, {1, 1, 1, 1});
        items_.push_back({kBatchShadow, 0, shadowQuad_->id(), glm::dot(centre - viewPosition_, viewForward_),
                          static_cast<uint32_t>(unsorted_.size() - 1), &shadowQuad_, &kNoTexture});
    }
}

// Failed loads are cached too, as null, so a missing sprite is tried and reported once per queue.
// Items keep the address of the returned entry, which must therefore not move during a Build.
const TexturePtr& RenderQueue::Sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    std::string error;
    TexturePtr texture = Assets::Load<Texture>(name, &error);
    if (!texture)
        std::fprintf(stderr, "particles: sprite '%s': %s; drawing soft dots\n", name.c_str(), error.c_str());
    return sprites_.emplace(name, std::move(texture)).first->second;
}

Mat4 RenderQueue::Billboard(const CameraPass& pass, const ParticleSystem& ps, const Particle& p,
                            const Vec3& position) {
    // Starts as a square facing the camera; the early returns below hand back this form.
    Mat4 world(1);
    world[0] = Vec4(pass.right * p.size, 0);
    world[1] = Vec4(pass.up * p.size, 0);
    world[2] = Vec4(glm::cross(pass.right, pass.up), 0);
    world[3] = Vec4(position, 1);
    if (ps.velocityStretch <= 0) return world;
    // Drawn out along the part of the motion that crosses the line of sight, trailing the particle.
    const Vec3 velocity = ps.worldSpace ? p.velocity : glm::mat3(ps.transform().localToWorld()) * p.velocity;
    const Vec3 toParticle = position - pass.position;
    const float distance = glm::length(toParticle);
    if (distance < 1e-4f) return world;
    const Vec3 sight = toParticle / distance;
    // Removing the part along the sight line leaves the sideways motion: velocity (3, 0, 4) seen
    // along (0, 0, 1) leaves (3, 0, 0), speed 3.
    const Vec3 across = velocity - sight * glm::dot(velocity, sight);
    const float speed = glm::length(across);
    // Also keeps a particle that flies straight along the sight line from dividing by a zero
    // speed.
    if (speed * ps.velocityStretch < 1e-4f) return world;
    const Vec3 along = across / speed;
    const float length = speed * ps.velocityStretch;
    world[0] = Vec4(along * (p.size + length), 0);
    world[1] = Vec4(glm::normalize(glm::cross(sight, along)) * p.size, 0);
    world[2] = Vec4(-sight, 0);
    // With size 0.1 and length 0.3 the quad is 0.4 long and moves back 0.15, so its front edge
    // stays 0.05, half a size, ahead of the particle.
    world[3] = Vec4(position - along * (length * 0.5f), 1);
    return world;
}

void RenderQueue::CollectParticles(const CameraPass& pass, uint32_t cullingMask,
                                   const std::vector<ParticleSystem*>& systems) {
    static const TexturePtr kNoTexture;
    for (const ParticleSystem* ps : systems) {
        if (!ps || ps->particles().empty()) continue;
        const int layer = ps->gameObject().layer();
        if (layer < 0 || layer > 31 || !(cullingMask & (1u << layer))) continue;
        const TexturePtr& sprite = ps->texture.empty() ? kNoTexture : Sprite(ps->texture);
        // A soft round dot when there is no sprite: the shadow falloff, unlit.
        uint32_t flags = kBatchTransparent | kBatchDoubleSided;
        // This covers both an unnamed sprite and one that failed to load.
        if (!sprite) flags |= kBatchShadow;
        if (ps->additive) flags |= kBatchAdditive;
        const Mat4& emitter = ps->transform().localToWorld();
        for (const Particle& p : ps->particles()) {
            const Vec3 position = ps->worldSpace ? p.position : Vec3(emitter * Vec4(p.position, 1));
            Mat4 world = Billboard(pass, *ps, p, position);
            const Vec3 centre(world[3]);
            Vec3 bent = centre;
            if (!pass.bend.IsFlat())
                bent += CurvedWorld::Offset(pass.bend, centre, pass.position, pass.bendForward);
            // The longer side exceeds half the quad's diagonal, so it is a sufficient radius for
            // stretched and square particles.
            if (!Visible(bent, std::max(glm::length(Vec3(world[0])), p.size))) continue;
            unsorted_.emplace_back();
            // The first three values are emission, fog and bend, in the order CollectRenderers
            // uses.
            FillInstance(unsorted_.back(), world, p.color, {1, 1, 1, sprite ? 0.0f : 1.0f});
            items_.push_back({flags, sprite ? sprite->id() : 0, particleQuad_->id(),
                              glm::dot(centre - viewPosition_, viewForward_),
                              static_cast<uint32_t>(unsorted_.size() - 1), &particleQuad_, &sprite});
        }
    }
}

void RenderQueue::SortAndBatch() {
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        const int pa = PassOf(a.flags), pb = PassOf(b.flags);
        if (pa != pb) return pa < pb;
        if (pa == 2) {
            // Equal depths fall through to the state comparisons, which lets such items still
            // share a batch.
            if (a.depth != b.depth) return a.depth > b.depth;  // far first
        }
        if (a.flags != b.flags) return a.flags < b.flags;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.depth < b.depth;  // near first inside an opaque batch
    });
    instances_.clear();
    batches_.clear();
    for (const Item& item : items_) {
        // Only the last batch is compared, so the sort decides the batching: blended items with
        // textures A, B, A in depth order make three batches.
        const bool joins = !batches_.empty() && batches_.back().flags == item.flags &&
                           batches_.back().mesh->id() == item.mesh &&
                           (batches_.back().texture ? batches_.back().texture->id() : 0) == item.texture;
        if (!joins) {
            batches_.push_back(
                {*item.meshRef, *item.textureRef, item.flags, static_cast<uint32_t>(instances_.size()), 0});
        }
        // Copying in sorted order makes each batch one contiguous range of instances_.
        instances_.push_back(unsorted_[item.data]);
        ++batches_.back().instanceCount;
    }
}

// Shadows and particles count as objects too. A batch of 50 instances of a 12-triangle mesh adds
// 600 triangles.
QueueCounts RenderQueue::counts() const {
    QueueCounts c;
    c.objects = static_cast<int>(instances_.size());
    c.batches = static_cast<int>(batches_.size());
    for (const DrawBatch& b : batches_)
        c.triangles += static_cast<int64_t>(b.mesh->triangleCount()) * b.instanceCount;
    return c;
}

}  // namespace fl
