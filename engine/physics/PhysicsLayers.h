// Reads the project's layer names and physics defaults from content/physics/layers.json:
//   {"layers": [{"index": 8, "name": "KVR-Terrain"}, ...],
//    "defaults": {"gravity": [0, -9.81, 0], "ignoreCollisions": [["A", "B"], ...]}}
// Good entries are applied even when others are wrong; the error names each bad one.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Math.h"
#include "engine/physics/LayerMatrix.h"

namespace fl {

class PhysicsLayers {
  public:
    struct Defaults {
        LayerMatrix matrix;
        Vec3 gravity{0, -9.81f, 0};
    };
    // Defines the named layers in Layers and fills `defaults`. Returns what was wrong, empty if nothing.
    static std::string Load(const std::filesystem::path& file, Defaults& defaults);
};

}  // namespace fl
