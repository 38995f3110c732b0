// The board carried on the back wears the chosen board's look: whenever this object is enabled it
// gives its parent's renderer the mesh and material listed for the chosen board's code.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace game {

struct SetupMeshHoverboard {
    std::string id;
    fl::MeshPtr mesh;
    fl::Material material;
    template <class V>
    void Visit(V& v) {
        v.Field("id", id);
        v.Field("mesh", mesh);
        v.Field("material", material);
    }
};

class ChangeMeshHoverboard : public fl::Component {
  public:
    std::vector<SetupMeshHoverboard> listHoverboard;

    template <class V>
    void Visit(V& v) {
        v.Field("listHoverboard", listHoverboard);
        v.Method("ChangeMesh", &ChangeMeshHoverboard::ChangeMesh);
    }

    void OnEnable() override { ChangeMesh(); }
    // The record of the chosen board's code, if any, goes to the parent's renderer; a code without a
    // record leaves the look as it is.
    void ChangeMesh();
};

}  // namespace game
