// MeshRenderer: draws a mesh with a material on its object's layer. Renderers that share a mesh and a
// texture are drawn together in one instanced call, whatever their colours.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace fl {

class MeshRenderer : public Component {
  public:
    MeshPtr mesh;
    Material material;

    void OnEnable() override;
    void OnDisable() override;

    // The world-space box around the mesh as placed now (the curved-world bend not included).
    Bounds worldBounds() const;

    template <class V>
    void Visit(V& v) {
        v.Field("mesh", mesh);
        v.Field("material", material);
    }

    // Every renderer enabled on an active object.
    static const std::vector<EnabledList<MeshRenderer>::Entry>& All() {
        return EnabledList<MeshRenderer>::All();
    }

  private:
    EnabledSlot slot_;
};

}  // namespace fl
