// Outline copies under a graphic's vertices.
#include "engine/ui/Outline.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace fl::ui {

void Outline::OnEnable() {
    Graphic* graphic = gameObject().GetComponent<Graphic>();
    if (!graphic) return;
    Ref<Outline> self(this);  // safe if the outline goes first
    graphic->SetMeshModifier([self](UiMesh& mesh, const UiRect&) {
        const Outline* o = self.Get();
        if (!o || mesh.vertices.empty()) return;
        // The shape is moved out first because the mesh is emptied and then refilled with five
        // copies of it.
        const std::vector<UiVertex> shape = std::move(mesh.vertices);
        const std::vector<uint32_t> indices = std::move(mesh.indices);
        mesh.Clear();
        const Vec2 d = o->effectDistance;
        // Later copies draw over earlier ones, so the unshifted shape must come last to stay on
        // top.
        const Vec2 offsets[] = {{d.x, -d.y}, {-d.x, -d.y}, {d.x, d.y}, {-d.x, d.y}, {0, 0}};
        for (const Vec2& offset : offsets) {
            const bool original = offset == Vec2(0, 0);
            const auto base = static_cast<uint32_t>(mesh.vertices.size());
            for (UiVertex v : shape) {
                v.position += offset;
                if (!original) {
                    const Color& c = o->effectColor;
                    // The vertex's own alpha still counts, so a half-faded text gets a half-faded
                    // outline: 0.85 * 0.5 = 0.425.
                    v.color = {c.r, c.g, c.b, c.a * v.color.a};
                }
                mesh.vertices.push_back(v);
            }
            // Indices count from the start of one copy, so each copy adds its first vertex: with 4
            // vertices, the third starts at 8.
            for (uint32_t i : indices) mesh.indices.push_back(base + i);
        }
    });
}

void Outline::OnDisable() {
    if (Graphic* graphic = gameObject().GetComponent<Graphic>()) graphic->SetMeshModifier(nullptr);
}

void Outline::Refresh() {
    if (Graphic* graphic = gameObject().GetComponent<Graphic>()) graphic->SetVerticesDirty();
}

}  // namespace fl::ui
