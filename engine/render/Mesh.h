// Mesh: triangles with positions, normals, texture coordinates and vertex colours, held on the CPU and
// shared as an asset. A mesh does not change once built; the GL back-end uploads it on first use and
// frees the GPU copy when the last reference goes.
//
// Winding: a triangle (p0, p1, p2) faces the side cross(p1 - p0, p2 - p0) points to; the renderer
// culls the other side unless the material is double-sided.
#pragma once

#include "engine/core/Bounds.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rgba8.h"

namespace fl {

struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
    Rgba8 color;
};

class Mesh {
  public:
    Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
    const Bounds& bounds() const { return bounds_; }
    // Radius of the sphere around bounds().center() that holds every vertex.
    float boundingRadius() const { return radius_; }
    // Unique for the life of the process; the back-ends key their GPU copies by it.
    uint64_t id() const { return id_; }

  private:
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
    float radius_ = 0;
    uint64_t id_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace fl
