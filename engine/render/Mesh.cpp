// Mesh bounds and identity.
#include "engine/render/Mesh.h"

#include <atomic>
#include <glm/geometric.hpp>

namespace fl {

namespace {
std::atomic<uint64_t> nextMeshId{1};
}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)), id_(nextMeshId++) {
    if (vertices_.empty()) return;
    bounds_.min = bounds_.max = vertices_[0].position;
    for (const Vertex& v : vertices_) {
        bounds_.min = glm::min(bounds_.min, v.position);
        bounds_.max = glm::max(bounds_.max, v.position);
    }
    const Vec3 c = bounds_.center();
    float r2 = 0;
    for (const Vertex& v : vertices_) {
        const Vec3 d = v.position - c;
        r2 = std::max(r2, glm::dot(d, d));
    }
    radius_ = std::sqrt(r2);
}

}  // namespace fl
