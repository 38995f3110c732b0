// The back board's look follows the chosen board.
#include "game/items/ChangeMeshHoverboard.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/ModulesController.h"

namespace game {

void ChangeMeshHoverboard::ChangeMesh() {
    fl::GameObject* parent = gameObject().parent();
    auto* renderer = parent ? parent->GetComponent<fl::MeshRenderer>() : nullptr;
    if (!renderer) return;
    // The first record with the chosen code wins; later duplicates are not reached.
    for (const auto& record : listHoverboard)
        if (record.id == ModulesController::codeSkisUse) {
            // A record without a mesh keeps the renderer's current mesh but still changes its
            // material.
            if (record.mesh) renderer->mesh = record.mesh;
            renderer->material = record.material;
            return;
        }
}

}  // namespace game
