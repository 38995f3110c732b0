// The board on the back follows the stock and the ride.
#include "game/items/CheckUseSkisController.h"

#include "engine/core/GameObject.h"
#include "game/core/ModulesController.h"

namespace game {

void CheckUseSkisController::FixedUpdate() {
    fl::GameObject* bone = boneControllSkis.Get();
    fl::GameObject* back = meshShowSkis.Get();
    if (!bone || !back) return;
    const bool show = bone->children().empty() && ModulesController::totalSkis > 0;
    if (back->activeSelf() != show) back->SetActive(show);
}

}  // namespace game
