// The track's and the camera's hooks answered by the runner.
#include "game/runner/JoinRunner.h"

#include "engine/core/GameObject.h"
#include "game/camera/CameraHooks.h"
#include "game/runner/HeroControllerScript.h"
#include "game/track/TrackHooks.h"

namespace game {

// Lets the track and camera query the runner through hooks. The runner is looked up on each call,
// so with none present the ground height is 0 and nothing counts as hidden.
void JoinRunner() {
    TrackHooks::groundUnderRunner = [] {
        const HeroControllerScript* runner = HeroControllerScript::Main();
        return runner ? runner->GetGroundNear() : 0.0f;
    };
    CameraHooks::followedHiddenForBonus = [](const fl::GameObject& followed) {
        const auto* hero = followed.GetComponent<HeroControllerScript>();
        return hero && hero->hideMeshBonus;
    };
}

}  // namespace game
