// Loading scene: pool build behind the progress bar, then the hand-over to the main scene.
#include "game/loading/LoadingController.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/core/ModulesController.h"
#include "game/track/CreatePoolTerrainsController.h"

namespace game {

void LoadingController::Start() {
    startedAt_ = fl::Time::time();
    ModulesController::poolTerrains = poolTerrains;
    ModulesController::poolOthers = poolOthers;
    // Called after both pools are in the registry, so the build can already find them there.
    if (poolTerrains) poolTerrains->CallStart();
}

// Without a pool there is nothing to wait for, and loading counts as complete.
float LoadingController::progress() const { return poolTerrains ? poolTerrains->GetPercent() : 1.0f; }

void LoadingController::Update() {
    const float done = progress();
    if (fl::ui::Image* bar = progressBar.Get()) bar->fillAmount = done;
    // The flag keeps later frames from requesting the scene again. A pool finished after 0.2
    // seconds still waits until minimumSeconds, 0.5 by default, has passed.
    if (requested_ || done < 1.0f) return;
    if (fl::Time::time() - startedAt_ < minimumSeconds) return;
    requested_ = true;
    fl::World::Current().LoadScene(nextScene);
}

}  // namespace game
