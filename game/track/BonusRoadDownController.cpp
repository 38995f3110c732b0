// Platform dip, recovery and drop.
#include "game/track/BonusRoadDownController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collision.h"
#include "engine/time/Time.h"

namespace game {

namespace {
// Phase times are sums of frame times: 10 frames of 0.02 s must reach 0.2 s.
bool Reached(float elapsed, float duration) { return elapsed + static_cast<float>(fl::kTimeEpsilon) >= duration; }
}  // namespace

void BonusRoadDownController::OnEnable() {
    statusRun = false;
    CancelInvoke(&BonusRoadDownController::StartTrap);
    runStart = runEnd = runTrap = 0;
    startRunStart = startRunEnd = startRunTrap = false;
}

void BonusRoadDownController::OnCollisionEnter(const fl::Collision& collision) {
    if (statusRun || !collision.gameObject) return;
    const bool runner = collision.gameObject->layer() == fl::Layers::NameToLayer("KVR-Hero");
    // On a race's track only the runner's contacts draw: other bodies touching the platform first
    // cannot change what it does to the runner.
    if (draws.keyed() && !runner) return;
    if (draws.Next(0, 100) >= percentPlay) return;  // a failed draw leaves it for a later contact
    if (!runner) return;
    statusRun = true;
    runStart = 0;
    startRunStart = true;
}

void BonusRoadDownController::MovePlatform(float dy) {
    if (fl::GameObject* p = parentTran.Get()) p->transform().Translate({0, dy, 0});
}

void BonusRoadDownController::StartTrap() {
    runTrap = 0;
    startRunTrap = true;
}

void BonusRoadDownController::Update() {
    const float dt = fl::Time::deltaTime();
    if (startRunStart) {
        if (!Reached(runStart, timeDownStart)) {
            MovePlatform(-speedDownStart * dt);
            runStart += dt;
        }
        if (Reached(runStart, timeDownStart)) {
            startRunStart = false;
            startRunEnd = true;
            runEnd = 0;
        }
    } else if (startRunEnd) {
        if (!Reached(runEnd, timeDownEnd)) {
            MovePlatform(speedDownEnd * dt);
            runEnd += dt;
        }
        if (Reached(runEnd, timeDownEnd)) {
            startRunEnd = false;
            Invoke(&BonusRoadDownController::StartTrap, draws.Next(timeFall.x, timeFall.y));
        }
    } else if (startRunTrap) {
        if (!Reached(runTrap, timeDownTrap)) {
            MovePlatform(-speedDownTrap * dt);
            runTrap += dt;
        }
        if (Reached(runTrap, timeDownTrap)) startRunTrap = false;
    }
}

}  // namespace game
