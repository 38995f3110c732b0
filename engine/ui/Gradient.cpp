// Gradient over a graphic's vertices.
#include "engine/ui/Gradient.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace fl::ui {

void Gradient::OnEnable() {
    Graphic* graphic = gameObject().GetComponent<Graphic>();
    if (!graphic) return;
    // The modifier reads this component through a handle: it stays safe if the gradient goes first.
    Ref<Gradient> self(this);
    graphic->SetMeshModifier([self](UiMesh& mesh, const UiRect& rect) {
        const Gradient* g = self.Get();
        if (!g) return;
        for (UiVertex& v : mesh.vertices) {
            const Vec2 t = (v.position - rect.min) / glm::max(rect.size, Vec2(1e-6f));
            const float k = g->horizontal ? t.x : 1 - t.y;  // 0 at the top (or left) edge
            const Color& a = g->topOrLeft;
            const Color& b = g->bottomOrRight;
            const Color mix{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k,
                            a.a + (b.a - a.a) * k};
            v.color = {v.color.r * mix.r, v.color.g * mix.g, v.color.b * mix.b, v.color.a * mix.a};
        }
    });
}

void Gradient::OnDisable() {
    if (Graphic* graphic = gameObject().GetComponent<Graphic>()) graphic->SetMeshModifier(nullptr);
}

void Gradient::Refresh() {
    if (Graphic* graphic = gameObject().GetComponent<Graphic>()) graphic->SetVerticesDirty();
}

}  // namespace fl::ui
