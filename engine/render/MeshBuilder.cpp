// Building meshes triangle by triangle.
#include "engine/render/MeshBuilder.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace fl {

namespace {

// Collects vertices and indices and hands them over as a Mesh. The flat-shaded helpers work out
// one normal per face and give the face its own vertices, so edges between faces stay sharp.
// Append copies in a finished mesh instead, transformed and tinted. Corner order matters
// throughout, as the normal and the visible side both follow from it.
Vec3 FaceNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    const Vec3 n = glm::cross(p1 - p0, p2 - p0);
    const float len = glm::length(n);
    return len > 0 ? n / len : Vec3{0, 1, 0};
}

}  // namespace

uint32_t MeshBuilder::AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
    vertices_.push_back({position, normal, uv, color_});
    return static_cast<uint32_t>(vertices_.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices_.insert(indices_.end(), {a, b, c});
}

void MeshBuilder::AddFlatTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    const Vec3 n = FaceNormal(p0, p1, p2);
    const uint32_t a = AddVertex(p0, n, {0, 0});
    const uint32_t b = AddVertex(p1, n, {1, 0});
    const uint32_t c = AddVertex(p2, n, {0.5f, 1});
    AddTriangle(a, b, c);
}

void MeshBuilder::AddFlatQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    // Only the first three corners decide the normal, so the four should lie in one plane.
    const Vec3 n = FaceNormal(p0, p1, p2);
    const uint32_t a = AddVertex(p0, n, {0, 0});
    const uint32_t b = AddVertex(p1, n, {1, 0});
    const uint32_t c = AddVertex(p2, n, {1, 1});
    const uint32_t d = AddVertex(p3, n, {0, 1});
    // Both triangles share the diagonal p0–p2 and keep the winding of the quad.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void MeshBuilder::AddFlatQuad(const Vec3 (&p)[4], const Vec2 (&uv)[4]) {
    const Vec3 n = FaceNormal(p[0], p[1], p[2]);
    const uint32_t a = AddVertex(p[0], n, uv[0]);
    const uint32_t b = AddVertex(p[1], n, uv[1]);
    const uint32_t c = AddVertex(p[2], n, uv[2]);
    const uint32_t d = AddVertex(p[3], n, uv[3]);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

// `normal` and `up` should have unit length, or the half sizes are scaled by them. With normal +z
// and up +y, right is −x.
void MeshBuilder::AddFace(const Vec3& centre, const Vec3& normal, const Vec3& up, float halfWidth,
                          float halfHeight) {
    // Seen from the front (looking along −normal), the picture's right is normal × up.
    const Vec3 r = glm::cross(normal, up) * halfWidth, u = up * halfHeight;
    // Bottom-left, top-left, top-right, bottom-right winds towards the normal.
    AddFlatQuad({centre - r - u, centre - r + u, centre + r + u, centre + r - u},
                {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
}

void MeshBuilder::AddFlatTriangleOutward(const Vec3& inside, Vec3 p0, Vec3 p1, Vec3 p2) {
    // The cross product points out of the front; a negative dot product means the front looks
    // towards `inside`.
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), (p0 + p1 + p2) / 3.0f - inside) < 0) std::swap(p1, p2);
    AddFlatTriangle(p0, p1, p2);
}

void MeshBuilder::AddFlatQuadOutward(const Vec3& inside, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), (p0 + p1 + p2 + p3) / 4.0f - inside) < 0) {
        // Walks the quad the other way round, p0 p3 p2 p1. Swapping p1 and p2 would make its sides
        // cross.
        std::swap(p1, p3);
    }
    AddFlatQuad(p0, p1, p2, p3);
}

void MeshBuilder::Append(const Mesh& mesh, const Mat4& transform, const Color& tint) {
    // Must be read before the vertices are added: behind 10 existing vertices, the mesh's index 2
    // becomes 12.
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    // The inverse transpose keeps normals perpendicular to their faces under uneven scaling; the
    // transform must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (Vertex v : mesh.vertices()) {
        v.position = Vec3(transform * Vec4(v.position, 1));
        v.normal = glm::normalize(normalMatrix * v.normal);
        const Color c = v.color.ToColor();
        v.color = Rgba8::From({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        vertices_.push_back(v);
    }
    for (uint32_t i : mesh.indices()) indices_.push_back(base + i);
    // A mirroring transform turns the faces inside out; swap two corners back.
    if (glm::determinant(glm::mat3(transform)) < 0)
        for (size_t i = indices_.size() - mesh.indices().size(); i + 2 < indices_.size(); i += 3)
            std::swap(indices_[i + 1], indices_[i + 2]);
}

std::shared_ptr<Mesh> MeshBuilder::Build() {
    auto mesh = std::make_shared<Mesh>(std::move(vertices_), std::move(indices_));
    // A moved-from vector has no guaranteed contents, so clearing makes the builder ready for
    // another mesh. The current colour stays.
    vertices_.clear();
    indices_.clear();
    return mesh;
}

}  // namespace fl
