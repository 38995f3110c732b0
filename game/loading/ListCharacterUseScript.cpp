// The catalogue goes to the registry.
#include "game/loading/ListCharacterUseScript.h"

#include "game/core/ModulesController.h"

namespace game {

void ListCharacterUseScript::Start() {
    ModulesController::listHeroUse = listHeroUse;
    ModulesController::listSkisUse = listSkisUse;
}

}  // namespace game
