// The curved world's stored switch at start-up.
#include "game/language/CurvedControllerScript.h"

#include "engine/core/GameObject.h"
#include "game/core/ModulesController.h"

namespace game {

void CurvedControllerScript::Awake() {
    curvedWorld = gameObject().GetComponent<fl::CurvedWorld>();
    if (ModulesController::curvedWorld == 0) gameObject().SetActive(false);
}

}  // namespace game
