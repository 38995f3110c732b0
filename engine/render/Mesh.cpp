// Mesh bounds and identity.
#include "engine/render/Mesh.h"

#include <atomic>
#include <glm/geometric.hpp>

namespace fl {

namespace {
// Gives each mesh an id from a shared atomic counter and works out its box and radius once, in the
// constructor.
std::atomic<uint64_t> nextMeshId{1};
}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)), id_(nextMeshId++) {
    if (vertices_.empty()) return;
    Vec3 lo = vertices_[0].position, hi = lo;
    for (const Vertex& v : vertices_) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
    const Vec3 c = bounds_.center();
    float r2 = 0;
    // Compares squared distances, so a single square root at the end is enough.
    for (const Vertex& v : vertices_) {
        const Vec3 d = v.position - c;
        r2 = std::max(r2, glm::dot(d, d));
    }
    radius_ = std::sqrt(r2);
}

}  // namespace fl
