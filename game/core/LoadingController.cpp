// Loading scene hand-over to the main scene.
#include "game/core/LoadingController.h"

#include "engine/core/World.h"

namespace game {

void LoadingController::Start() { startedAt_ = fl::Time::time(); }

void LoadingController::Update() {
    if (requested_ || progress < 1.0f) return;
    if (fl::Time::time() - startedAt_ < minimumSeconds) return;
    requested_ = true;
    fl::World::Current().LoadScene(nextScene);
}

}  // namespace game
