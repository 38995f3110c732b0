// The built-in shapes.
#include "engine/render/Primitives.h"

#include <charconv>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <numbers>

#include "engine/render/MeshBuilder.h"

namespace fl {

namespace {

// Turns a shape name with optional parameters into a mesh. Create strips the prefix, parses the
// query into a map, lets the chosen shape take its own parameters and rejects what is left over.
// The shape functions each fill a new MeshBuilder: round surfaces sweep a profile through
// AddLathe, the others place faces or polygons turned away from an interior point. Ranges are
// checked in Create, so code calling a shape function directly must pass usable values itself.
constexpr float kHalf = 0.5f;
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// One point of a profile turned around the y axis: radius, height and the normal in (r, y).
struct ProfilePoint {
    // v is copied into the second texture coordinate of the whole ring.
    float radius, y, normalR, normalY, v;
};

// Adds a triangle facing the way its averaged vertex normals point; drops zero-area ones (poles).
// `verts` are the builder's vertices from index `base` on.
void AddOrientedTriangle(MeshBuilder& b, const std::vector<Vertex>& verts, uint32_t base, uint32_t i0,
                         uint32_t i1, uint32_t i2) {
    const Vertex &a = verts[i0], &c1 = verts[i1], &c2 = verts[i2];
    const Vec3 n = glm::cross(c1.position - a.position, c2.position - a.position);
    // The cross product is twice the triangle's area long, so this limit on its square drops areas
    // below 5e-7.
    if (glm::dot(n, n) < 1e-12f) return;
    // Swapping two corners reverses the winding, so AddLathe need not care in which order it lists
    // them.
    if (glm::dot(n, a.normal + c1.normal + c2.normal) < 0) std::swap(i1, i2);
    b.AddTriangle(base + i0, base + i1, base + i2);
}

// A smooth surface of revolution; the seam column is doubled so texture coordinates wrap cleanly.
void AddLathe(MeshBuilder& b, const std::vector<ProfilePoint>& profile, int segments) {
    std::vector<Vertex> verts;
    // Read before any vertex is added, so that adding base turns an index into verts into a
    // builder index even when the builder already holds other geometry.
    const uint32_t base = static_cast<uint32_t>(b.vertexCount());
    for (const ProfilePoint& p : profile) {
        for (int i = 0; i <= segments; ++i) {
            const float t = kTau * static_cast<float>(i) / static_cast<float>(segments);
            const float s = std::sin(t), c = std::cos(t);
            Vertex v;
            v.position = {p.radius * s, p.y, p.radius * c};
            v.normal = glm::normalize(Vec3{p.normalR * s, p.normalY, p.normalR * c});
            v.uv = {static_cast<float>(i) / static_cast<float>(segments), p.v};
            b.AddVertex(v.position, v.normal, v.uv);
            verts.push_back(v);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t j = 0; j + 1 < profile.size(); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
            // With 16 segments a row holds 17 vertices, so j = 1, i = 2 gives a = 19, c = 20, d =
            // 36 and e = 37.
            const uint32_t a = j * row + i, c = a + 1, d = a + row, e = d + 1;
            // On a sphere's bottom pole a and c meet and only the second triangle survives; on the
            // top pole d and e meet and only the first does.
            AddOrientedTriangle(b, verts, base, a, c, e);
            AddOrientedTriangle(b, verts, base, a, e, d);
        }
    }
}

// A flat disc at height y facing up (+1) or down (−1).
void AddCap(MeshBuilder& b, float y, float facing, int segments) {
    const Vec3 n{0, facing, 0};
    const uint32_t centre = b.AddVertex({0, y, 0}, n, {0.5f, 0.5f});
    // The rim follows the centre vertex. Its segments + 1 vertices keep first + i + 1 valid for
    // the last slice without wrapping the index.
    const uint32_t first = static_cast<uint32_t>(b.vertexCount());
    for (int i = 0; i <= segments; ++i) {
        const float t = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float s = std::sin(t), c = std::cos(t);
        b.AddVertex({kHalf * s, y, kHalf * c}, n, {0.5f + 0.5f * s, 0.5f + 0.5f * c});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        // Going round with growing angle turns from +z towards +x, which faces +y.
        if (facing > 0)
            b.AddTriangle(centre, first + i, first + i + 1);
        else
            b.AddTriangle(centre, first + i + 1, first + i);
    }
}

// The six faces of the unit box, each `half` wide from its centre; pictures upright on the sides,
// and on the top and bottom with their top edge towards +z.
void AddBoxFaces(MeshBuilder& b, float half) {
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Vec3& axis : axes)
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 n = axis * side;
            // The up vector must lie in the face, and y is the normal of the top and bottom, so
            // those use z: +z on top, −z below.
            const Vec3 up = axis.y != 0 ? Vec3{0, 0, side} : Vec3{0, 1, 0};
            // The face centre stays at kHalf whatever `half` is; a smaller `half` leaves the gaps
            // that BevelBox closes with chamfers and corners.
            b.AddFace(n * kHalf, n, up, half, half);
        }
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Box() {
    MeshBuilder b;
    AddBoxFaces(b, kHalf);
    return b.Build();
}

std::shared_ptr<Mesh> Primitives::BevelBox(float bevel) {
    MeshBuilder b;
    const Vec3 o{0, 0, 0};
    // The default bevel of 0.08 gives 0.42, so each flat face is 0.84 wide. At a bevel of 0.5 the
    // faces would shrink to nothing.
    const float in = kHalf - bevel;
    AddBoxFaces(b, in);  // the faces, shrunk by the bevel
    // Edge chamfers between two faces, running along the third axis.
    for (int c = 0; c < 3; ++c) {
        // c is the axis the edge runs along, a1 and a2 the other two: c = 2 gives a1 = 0 and a2 =
        // 1. Three axes with four sign pairs cover all twelve edges.
        const int a1 = (c + 1) % 3, a2 = (c + 2) % 3;
        for (float s1 : {-1.0f, 1.0f}) {
            for (float s2 : {-1.0f, 1.0f}) {
                Vec3 p[4];
                // Corners 0 and 1 sit at one end of the edge, 2 and 3 at the other, in an order
                // that walks round the quad instead of crossing it.
                for (int k = 0; k < 4; ++k) p[k][c] = (k < 2 ? -in : in);
                // Points 0 and 3 touch the border of the a1 face, points 1 and 2 that of the a2
                // face. With both signs positive and a bevel of 0.08, the strip spans (0.5, 0.42)
                // to (0.42, 0.5).
                p[0][a1] = s1 * kHalf, p[0][a2] = s2 * in;
                p[1][a1] = s1 * in, p[1][a2] = s2 * kHalf;
                p[2][a1] = s1 * in, p[2][a2] = s2 * kHalf;
                p[3][a1] = s1 * kHalf, p[3][a2] = s2 * in;
                b.AddFlatQuadOutward(o, p[0], p[1], p[2], p[3]);
            }
        }
    }
    // Corner triangles.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                b.AddFlatTriangleOutward(o, {sx * kHalf, sy * in, sz * in}, {sx * in, sy * kHalf, sz * in},
                                         {sx * in, sy * in, sz * kHalf});
    return b.Build();
}

std::shared_ptr<Mesh> Primitives::Cylinder(int segments, bool flat) {
    MeshBuilder b;
    if (flat) {
        for (int i = 0; i < segments; ++i) {
            const float t0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
            const float t1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
            const Vec3 a{kHalf * std::sin(t0), -kHalf, kHalf * std::cos(t0)};
            const Vec3 c{kHalf * std::sin(t1), -kHalf, kHalf * std::cos(t1)};
            b.AddFlatQuadOutward({0, 0, 0}, a, c, {c.x, kHalf, c.z}, {a.x, kHalf, a.z});
        }
    } else {
        // Two rings with the same purely radial normal shade as a round side. The caps need
        // vertices of their own because their normals point along y.
        AddLathe(b, {{kHalf, -kHalf, 1, 0, 0}, {kHalf, kHalf, 1, 0, 1}}, segments);
    }
    AddCap(b, kHalf, 1, segments);
    AddCap(b, -kHalf, -1, segments);
    return b.Build();
}

std::shared_ptr<Mesh> Primitives::Sphere(int segments, int rings) {
    MeshBuilder b;
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= rings; ++j) {
        // Runs from −π/2 at the bottom pole to π/2 at the top; with 12 rings, j = 6 gives 0, the
        // equator at radius 0.5.
        const float phi =
            std::numbers::pi_v<float> * (static_cast<float>(j) / static_cast<float>(rings) - 0.5f);
        // On a unit circle the point is also its own outward normal, so r and y serve for both.
        const float r = std::cos(phi), y = std::sin(phi);
        profile.push_back({kHalf * r, kHalf * y, r, y, static_cast<float>(j) / static_cast<float>(rings)});
    }
    AddLathe(b, profile, segments);
    return b.Build();
}

std::shared_ptr<Mesh> Primitives::Capsule(int segments, int rings) {
    MeshBuilder b;
    std::vector<ProfilePoint> profile;
    // Lower hemisphere centred at y −0.5, then the upper one at +0.5; together they also make the side.
    for (int j = 0; j <= rings; ++j) {
        // Runs from −π/2 to 0, so the last ring has radius 0.5, y −0.5 and a horizontal normal.
        const float phi =
            std::numbers::pi_v<float> * 0.5f * (static_cast<float>(j) / static_cast<float>(rings) - 1.0f);
        profile.push_back({kHalf * std::cos(phi), -kHalf + kHalf * std::sin(phi), std::cos(phi),
                           std::sin(phi), 0.25f * static_cast<float>(j) / static_cast<float>(rings)});
    }
    // Starts with a second equator ring, at y +0.5. AddLathe joins it to the last ring of the
    // lower half, and v goes from 0.25 to 0.75 over that straight side.
    for (int j = 0; j <= rings; ++j) {
        const float phi =
            std::numbers::pi_v<float> * 0.5f * static_cast<float>(j) / static_cast<float>(rings);
        profile.push_back({kHalf * std::cos(phi), kHalf + kHalf * std::sin(phi), std::cos(phi), std::sin(phi),
                           0.75f + 0.25f * static_cast<float>(j) / static_cast<float>(rings)});
    }
    AddLathe(b, profile, segments);
    return b.Build();
}

std::shared_ptr<Mesh> Primitives::Plane() {
    MeshBuilder b;
    b.AddFace({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, kHalf, kHalf);
    return b.Build();
}

std::shared_ptr<Mesh> Primitives::Quad() {
    MeshBuilder b;
    b.AddFace({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, kHalf, kHalf);
    return b.Build();
}

std::shared_ptr<Mesh> Primitives::Wedge() {
    MeshBuilder b;
    // The slope is the plane y = z, and this point has y below z. The origin lies on the slope
    // itself, so it could not tell which side is outside.
    const Vec3 inside{0, -0.2f, 0.2f};  // inside the wedge's triangle cross-section
    const Vec3 fl{-kHalf, -kHalf, -kHalf}, fr{kHalf, -kHalf, -kHalf};  // low front edge
    const Vec3 bl{-kHalf, -kHalf, kHalf}, br{kHalf, -kHalf, kHalf};    // back, on the ground
    const Vec3 tl{-kHalf, kHalf, kHalf}, tr{kHalf, kHalf, kHalf};      // high back edge
    b.AddFlatQuadOutward(inside, fl, fr, br, bl);                      // bottom
    b.AddFlatQuadOutward(inside, bl, br, tr, tl);                      // back wall
    b.AddFlatQuadOutward(inside, fl, tl, tr, fr);                      // slope
    b.AddFlatTriangleOutward(inside, fl, bl, tl);                      // left side
    b.AddFlatTriangleOutward(inside, fr, br, tr);                      // right side
    return b.Build();
}

namespace {

// Splits the query at '&' into name=number pairs. An empty query succeeds with no parameters, a
// repeated name keeps its last value, and an empty pair, as in "a=1&&b=2", fails for want of '='.
// After a failure `out` still holds the pairs read before it.
bool ParseParams(const std::string& query, std::map<std::string, float>& out, std::string& error) {
    size_t at = 0;
    while (at < query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        const size_t eq = pair.find('=');
        float value = 0;
        if (eq == std::string::npos ||
            std::from_chars(pair.data() + eq + 1, pair.data() + pair.size(), value).ec != std::errc{}) {
            error = "bad parameter '" + pair + "' (expected name=number)";
            return false;
        }
        out[pair.substr(0, eq)] = value;
        // After the last pair this passes the end of the query, which ends the loop.
        at = end + 1;
    }
    return true;
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Create(const std::string& name, std::string& error) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (name.rfind(kPrefix, 0) != 0) {
        error = "not a built-in mesh name";
        return nullptr;
    }
    std::string shape = name.substr(std::string(kPrefix).size());
    std::map<std::string, float> params;
    if (const size_t q = shape.find('?'); q != std::string::npos) {
        // The query has to be read before resize cuts it off the shape name.
        if (!ParseParams(shape.substr(q + 1), params, error)) return nullptr;
        shape.resize(q);
    }
    // Fetches a parameter or its fallback, checks it against inclusive limits and erases it from
    // the map. Erasing is what lets the final check recognise names the shape does not know.
    auto take = [&](const char* key, float fallback, float lo, float hi, float& out) {
        auto it = params.find(key);
        out = it == params.end() ? fallback : it->second;
        if (it != params.end()) params.erase(it);
        if (out < lo || out > hi) {
            error = std::string("parameter '") + key + "' must be between " + std::to_string(lo) + " and " +
                    std::to_string(hi);
            return false;
        }
        return true;
    };
    // A take overwrites these, so the fallback in each call is the one that counts: a capsule gets
    // 6 rings, not 12.
    float segments = 16, rings = 12, bevel = 0.08f, flat = 0;
    std::shared_ptr<Mesh> mesh;
    if (shape == "box") {
        mesh = Box();
    } else if (shape == "bevelbox") {
        if (take("bevel", 0.08f, 0.001f, 0.499f, bevel)) mesh = BevelBox(bevel);
    } else if (shape == "cylinder") {
        // Fractions are cut off, so segments=7.9 builds 7 sides, and a flat value of 0.5 already
        // selects flat sides. The && stops at the first bad parameter, which keeps its message.
        if (take("segments", 16, 3, 256, segments) && take("flat", 0, 0, 1, flat))
            mesh = Cylinder(static_cast<int>(segments), flat > 0);
    } else if (shape == "sphere") {
        if (take("segments", 16, 3, 256, segments) && take("rings", 12, 2, 256, rings))
            mesh = Sphere(static_cast<int>(segments), static_cast<int>(rings));
    } else if (shape == "capsule") {
        if (take("segments", 16, 3, 256, segments) && take("rings", 6, 1, 128, rings))
            mesh = Capsule(static_cast<int>(segments), static_cast<int>(rings));
    } else if (shape == "plane") {
        mesh = Plane();
    } else if (shape == "quad") {
        mesh = Quad();
    } else if (shape == "wedge" || shape == "ramp") {
        mesh = Wedge();
    } else {
        error = "unknown built-in shape '" + shape +
                "' (box, bevelbox, cylinder, sphere, capsule, plane, quad, wedge, ramp)";
        return nullptr;
    }
    // Reached with null when a take failed; error already names the parameter.
    if (!mesh) return nullptr;
    // The map is sorted, so of several unknown names the alphabetically first is reported.
    if (!params.empty()) {
        error = "shape '" + shape + "' has no parameter '" + params.begin()->first + "'";
        return nullptr;
    }
    return mesh;
}

}  // namespace fl
