// The built-in meshes, made in code and registered as assets named "builtin:<shape>", optionally with
// parameters: "builtin:cylinder?segments=24&flat=1", "builtin:bevelbox?bevel=0.05".
//
// Sizes (scale the object to size them): box, bevelbox, wedge — 1 × 1 × 1 centred on the origin;
// sphere — diameter 1; cylinder — diameter 1, height 1; capsule — diameter 1, height 2 (y −1..1);
// plane — 1 × 1 in x/z facing +y; quad — 1 × 1 in x/y facing −z. The wedge (alias "ramp") rises
// from its low front edge (z −0.5, y −0.5) to its high back edge (z +0.5, y +0.5).
#pragma once

#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace fl {

class Primitives {
  public:
    static std::shared_ptr<Mesh> Box();
    static std::shared_ptr<Mesh> BevelBox(float bevel = 0.08f);
    static std::shared_ptr<Mesh> Cylinder(int segments = 16, bool flat = false);
    static std::shared_ptr<Mesh> Sphere(int segments = 16, int rings = 12);
    static std::shared_ptr<Mesh> Capsule(int segments = 16, int rings = 6);
    static std::shared_ptr<Mesh> Plane();
    static std::shared_ptr<Mesh> Quad();
    static std::shared_ptr<Mesh> Wedge();

    static constexpr const char* kPrefix = "builtin:";
    // Builds the mesh a "builtin:..." name asks for; null and `error` set for an unknown shape or a
    // bad parameter.
    static std::shared_ptr<Mesh> Create(const std::string& name, std::string& error);
};

}  // namespace fl
