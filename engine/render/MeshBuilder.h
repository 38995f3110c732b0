// Collects vertices and triangles for a Mesh: the procedural primitives, mesh files and models made
// of several parts are all built through it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace fl {

class MeshBuilder {
  public:
    // Colour given to the vertices added from now on.
    void SetColor(Rgba8 color) { color_ = color; }

    uint32_t AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

    // Flat-shaded faces: the normal is the face's own (see Mesh.h for the winding rule).
    void AddFlatTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2);
    // p0..p3 go around the quad; texture coordinates (0,0) (1,0) (1,1) (0,1) unless given.
    void AddFlatQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);
    void AddFlatQuad(const Vec3 (&p)[4], const Vec2 (&uv)[4]);
    // A rectangle facing `normal`, its picture upright with `up` (perpendicular to the normal) as
    // seen from the front; half sizes along its right and up directions.
    void AddFace(const Vec3& centre, const Vec3& normal, const Vec3& up, float halfWidth, float halfHeight);
    // The same, with the winding turned so the face looks away from `inside` (convex shapes).
    void AddFlatTriangleOutward(const Vec3& inside, Vec3 p0, Vec3 p1, Vec3 p2);
    void AddFlatQuadOutward(const Vec3& inside, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);

    // Appends a whole mesh placed by `transform`, its vertex colours multiplied by `tint`.
    void Append(const Mesh& mesh, const Mat4& transform, const Color& tint);

    size_t vertexCount() const { return vertices_.size(); }
    size_t indexCount() const { return indices_.size(); }
    std::shared_ptr<Mesh> Build();

  private:
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    Rgba8 color_;
};

}  // namespace fl
