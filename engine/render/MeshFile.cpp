// Reading mesh files.
#include "engine/render/MeshFile.h"

#include <fstream>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/Assets.h"
#include "engine/content/JsonFields.h"
#include "engine/render/MeshBuilder.h"

namespace fl {

namespace {

// Parts may name other mesh files; this stops a file that (indirectly) names itself.
int& PartDepth() {
    // Turns JSON documents into meshes. Load parses the file and Parse checks the field names,
    // reads the document's own geometry with ReadRaw, passes it to a MeshBuilder through AddRaw
    // and then appends the entries of "parts". Loading a part can lead back into this code for
    // another file, so the nesting depth sits in one static counter shared by those calls.
    // Failures travel up as false or null with a message, which callers extend with the place or
    // file.
    static int depth = 0;
    return depth;
}

// `out` needs room for `n` floats; callers pass the first component of a vector and its length.
bool ReadVec(const Json& j, float* out, size_t n, const std::string& where, std::string& error) {
    if (ReadFloats(j, out, n)) return true;
    error = where + ": expected " + std::to_string(n) + " numbers";
    return false;
}

// A document's geometry after checking. `colors` and `uvs` are either empty or as long as
// `positions`, and `triangles` holds three indices per triangle, each below the number of
// positions. ReadRaw establishes this and AddRaw indexes without further checks.
struct RawMesh {
    std::vector<Vec3> positions;
    std::vector<Rgba8> colors;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> triangles;
};

bool ReadRaw(const Json& doc, RawMesh& raw, std::string& error) {
    // Missing lists count as empty, so a file made only of parts gets through here.
    const Json empty = Json::array();
    const Json& verts = doc.contains("vertices") ? doc["vertices"] : empty;
    const Json& tris = doc.contains("triangles") ? doc["triangles"] : empty;
    if (!verts.is_array() || !tris.is_array()) {
        error = "vertices and triangles must be lists";
        return false;
    }
    for (size_t i = 0; i < verts.size(); ++i) {
        Vec3 p;
        if (!ReadVec(verts[i], &p[0], 3, "vertices[" + std::to_string(i) + "]", error)) return false;
        raw.positions.push_back(p);
    }
    if (doc.contains("colors")) {
        const Json& cols = doc["colors"];
        if (!cols.is_array() || cols.size() != verts.size()) {
            error = "colors: expected one colour per vertex";
            return false;
        }
        for (size_t i = 0; i < cols.size(); ++i) {
            Color c;
            if (!ReadColor(cols[i], c)) {
                error = "colors[" + std::to_string(i) + "]: expected \"#rrggbb\" or [r, g, b(, a)]";
                return false;
            }
            raw.colors.push_back(Rgba8::From(c));
        }
    }
    if (doc.contains("uvs")) {
        const Json& uvs = doc["uvs"];
        if (!uvs.is_array() || uvs.size() != verts.size()) {
            error = "uvs: expected one [u, v] per vertex";
            return false;
        }
        for (size_t i = 0; i < uvs.size(); ++i) {
            Vec2 uv;
            if (!ReadVec(uvs[i], &uv[0], 2, "uvs[" + std::to_string(i) + "]", error)) return false;
            raw.uvs.push_back(uv);
        }
    }
    for (size_t i = 0; i < tris.size(); ++i) {
        const std::string where = "triangles[" + std::to_string(i) + "]";
        if (!tris[i].is_array() || tris[i].size() != 3) {
            error = where + ": expected three vertex numbers";
            return false;
        }
        for (const Json& k : tris[i]) {
            // Negative numbers and fractions are not unsigned integers and are refused. The range
            // is checked on 64 bits before narrowing, so 4294967296 cannot wrap round to 0. With 4
            // vertices, 3 is the highest number accepted.
            if (!k.is_number_unsigned() || k.get<uint64_t>() >= raw.positions.size()) {
                error = where + ": vertex number out of range (" + std::to_string(raw.positions.size()) +
                        " vertices)";
                return false;
            }
            raw.triangles.push_back(k.get<uint32_t>());
        }
    }
    return true;
}

void AddRaw(MeshBuilder& b, const RawMesh& raw, bool smooth) {
    auto colorOf = [&](uint32_t i) { return raw.colors.empty() ? Rgba8{} : raw.colors[i]; };
    auto uvOf = [&](uint32_t i) { return raw.uvs.empty() ? Vec2{0, 0} : raw.uvs[i]; };
    if (smooth) {
        // Smooth shading keeps one vertex per position and sums the normals of the triangles that
        // meet there.
        std::vector<Vec3> normals(raw.positions.size(), Vec3{0, 0, 0});
        for (size_t t = 0; t + 2 < raw.triangles.size(); t += 3) {
            const Vec3& p0 = raw.positions[raw.triangles[t]];
            // Left unnormalised: its length is twice the triangle's area, so a triangle of area 3
            // pulls three times as hard as one of area 1.
            const Vec3 n = glm::cross(raw.positions[raw.triangles[t + 1]] - p0,
                                      raw.positions[raw.triangles[t + 2]] - p0);
            for (int k = 0; k < 3; ++k) normals[raw.triangles[t + k]] += n;  // area-weighted
        }
        const uint32_t base = static_cast<uint32_t>(b.vertexCount());
        for (uint32_t i = 0; i < raw.positions.size(); ++i) {
            // A position that no triangle uses, or whose normals cancel out, has length 0 and gets
            // an upward normal instead of a division by zero.
            const float len = glm::length(normals[i]);
            b.SetColor(colorOf(i));
            b.AddVertex(raw.positions[i], len > 0 ? normals[i] / len : Vec3{0, 1, 0}, uvOf(i));
        }
        for (size_t t = 0; t + 2 < raw.triangles.size(); t += 3)
            b.AddTriangle(base + raw.triangles[t], base + raw.triangles[t + 1], base + raw.triangles[t + 2]);
        return;
    }
    // Flat shading gives each triangle three vertices of its own, as a shared vertex could hold
    // only one normal. Two triangles over 4 positions make 6 vertices.
    for (size_t t = 0; t + 2 < raw.triangles.size(); t += 3) {
        const uint32_t i0 = raw.triangles[t], i1 = raw.triangles[t + 1], i2 = raw.triangles[t + 2];
        Vec3 n = glm::cross(raw.positions[i1] - raw.positions[i0], raw.positions[i2] - raw.positions[i0]);
        const float len = glm::length(n);
        n = len > 0 ? n / len : Vec3{0, 1, 0};
        uint32_t out[3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = raw.triangles[t + k];
            // The builder stamps its current colour on a new vertex, so the colour must be set
            // first.
            b.SetColor(colorOf(i));
            out[k] = b.AddVertex(raw.positions[i], n, uvOf(i));
        }
        b.AddTriangle(out[0], out[1], out[2]);
    }
}

bool AddPart(MeshBuilder& b, const Json& part, const std::string& where, std::string& error) {
    if (!part.is_object() || !part.contains("mesh") || !part["mesh"].is_string()) {
        error = where + ": expected {\"mesh\": \"name\", ...}";
        return false;
    }
    Vec3 position{0, 0, 0}, rotation{0, 0, 0}, scale{1, 1, 1};
    Color tint;
    // Goes through the keys actually present, so a misspelt field is an error rather than silently
    // ignored, and omitted ones keep the defaults above.
    for (auto it = part.begin(); it != part.end(); ++it) {
        const std::string& key = it.key();
        bool ok = true;
        if (key == "position")
            ok = ReadVec(*it, &position[0], 3, where + ".position", error);
        else if (key == "rotation")
            ok = ReadVec(*it, &rotation[0], 3, where + ".rotation", error);
        else if (key == "scale")
            ok = ReadVec(*it, &scale[0], 3, where + ".scale", error);
        else if (key == "color") {
            ok = ReadColor(*it, tint);
            if (!ok) error = where + ".color: expected \"#rrggbb\" or [r, g, b(, a)]";
        } else if (key != "mesh") {
            error = where + ": unknown field '" + key + "'";
            ok = false;
        }
        if (!ok) return false;
    }
    const std::string name = part["mesh"].get<std::string>();
    std::string partError;
    // The counter is raised only around the load, during which nested parts come through here too.
    // The outermost part runs at depth 1, so eight levels load and the ninth gets null.
    // `partError` is then still empty, which selects the nesting message below.
    ++PartDepth();
    MeshPtr mesh = PartDepth() > 8 ? nullptr : Assets::Load<Mesh>(name, &partError);
    --PartDepth();
    if (!mesh) {
        error = where + ": mesh '" + name +
                "': " + (partError.empty() ? "parts nest too deep (a cycle?)" : partError);
        return false;
    }
    // Applied from right to left: scale, rotate, move. Without rotation, scale 2 and position (0,
    // 5, 0) take (1, 0, 0) to (2, 5, 0); moving first would give (2, 10, 0).
    const Mat4 m = glm::translate(Mat4(1), position) * glm::mat4_cast(QuatFromEuler(rotation)) *
                   glm::scale(Mat4(1), scale);
    b.Append(*mesh, m, tint);
    return true;
}

}  // namespace

std::shared_ptr<Mesh> MeshFile::Parse(const Json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "a mesh file is a JSON object";
        return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "vertices" && k != "triangles" && k != "colors" && k != "uvs" && k != "smooth" &&
            k != "parts") {
            error = "unknown field '" + k + "'";
            return nullptr;
        }
    }
    RawMesh raw;
    if (!ReadRaw(doc, raw, error)) return nullptr;
    bool smooth = false;
    if (doc.contains("smooth")) {
        if (!doc["smooth"].is_boolean()) {
            error = "smooth: expected true or false";
            return nullptr;
        }
        smooth = doc["smooth"].get<bool>();
    }
    MeshBuilder b;
    AddRaw(b, raw, smooth);
    if (doc.contains("parts")) {
        if (!doc["parts"].is_array()) {
            error = "parts: expected a list";
            return nullptr;
        }
        // Parts follow the document's own geometry in list order, and one failing part fails the
        // whole mesh.
        for (size_t i = 0; i < doc["parts"].size(); ++i)
            if (!AddPart(b, doc["parts"][i], "parts[" + std::to_string(i) + "]", error)) return nullptr;
    }
    // Tested after the parts, because the triangles may come from them alone.
    if (b.indexCount() == 0) {
        error = "the mesh has no triangles";
        return nullptr;
    }
    return b.Build();
}

std::shared_ptr<Mesh> MeshFile::Load(const std::string& assetName, std::string& error) {
    std::ifstream in(Assets::Resolve(assetName));
    if (!in) {
        error = "cannot open " + Assets::Resolve(assetName).string();
        return nullptr;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = assetName + ": not valid JSON";
        return nullptr;
    }
    auto mesh = Parse(doc, error);
    if (!mesh) error = assetName + ": " + error;
    return mesh;
}

}  // namespace fl
