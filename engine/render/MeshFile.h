// Meshes from data files (JSON), for models a person or a generator writes:
//
//   {"vertices": [[x, y, z], ...], "triangles": [[0, 1, 2], ...],
//    "colors": ["#rrggbb" or [r, g, b(, a)], one per vertex],   (optional)
//    "uvs": [[u, v], one per vertex],                           (optional)
//    "smooth": false,    (false: every triangle flat-shaded; true: normals averaged at shared vertices)
//    "parts": [{"mesh": "builtin:box" or "meshes/other.json", "position": [x, y, z],
//               "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z], "color": "#rrggbb"}]}
//
// Both triangle lists and parts are optional, but the result must have at least one triangle.
// Triangles face the side their winding points to (see Mesh.h).
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Mesh.h"

namespace fl {

class MeshFile {
  public:
    // Builds the mesh a document describes; null and `error` (naming the field) when it is wrong.
    static std::shared_ptr<Mesh> Parse(const nlohmann::json& document, std::string& error);
    static std::shared_ptr<Mesh> Load(const std::string& assetName, std::string& error);
};

}  // namespace fl
