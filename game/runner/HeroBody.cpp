// The runner's body modes (normal, cleared, pushed down) and its rays: ground under the runner,
// ground under the middle lane for the track, and the roof above it.
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/ModulesController.h"
#include "game/runner/HeroControllerScript.h"
#include "game/track/BarrierInformationHolder.h"
#include "game/track/BonusRoadDownController.h"

namespace game {

using MC = ModulesController;

namespace {

const fl::Vec3 kDown{0, -1, 0}, kUp{0, 1, 0};

// Rays see every layer but the runner's own; trigger volumes (items) are neither ground nor roof.
uint32_t RayMask() {
    uint32_t mask = fl::Physics::kDefaultRaycastLayers;
    const int hero = fl::Layers::NameToLayer("KVR-Hero");
    if (hero >= 0) mask &= ~(1u << hero);
    return mask;
}

bool CastRay(const fl::Vec3& origin, const fl::Vec3& direction, fl::RaycastHit& hit) {
    return fl::Physics::Raycast(origin, direction, fl::Physics::kInfinity, RayMask(), hit,
                                fl::QueryTriggers::Ignore);
}

}  // namespace

fl::Rigidbody* HeroControllerScript::Body() const {
    return gameObject().GetComponent<fl::Rigidbody>();
}

fl::Vec3 HeroControllerScript::RayOrigin() const {
    if (fl::GameObject* point = pointCheckRay.Get()) return point->transform().position();
    return transform().position();
}

void HeroControllerScript::SetKinematic(fl::Rigidbody* body, bool kinematic) {
    if (body) body->SetKinematic(kinematic);
}

// Interpolation smooths the falls between physics steps; the runner's own moves of its transform
// (lanes, rises, stumbles) are taken by the physics as they are.
void HeroControllerScript::SetGravityAndInterpolation(fl::Rigidbody* body, bool on) {
    if (!body) return;
    body->SetUseGravity(on);
    body->SetInterpolate(on);
}

void HeroControllerScript::SetRigibodyNormal() {
    fl::Rigidbody* body = Body();
    if (!body) return;
    body->SetKinematic(false);
    body->SetUseGravity(true);
    body->SetInterpolate(true);
}

void HeroControllerScript::RemoveForceHero(bool sleep) {
    fl::Rigidbody* body = Body();
    if (!body) return;
    body->SetVelocity(fl::Vec3(0));
    body->SetAngularVelocity(fl::Vec3(0));
    if (sleep) body->Sleep();
}

void HeroControllerScript::AddForceHero(float value) {
    RemoveForceHero(false);
    fl::Rigidbody* body = Body();
    if (!body) return;
    body->AddForce({0, -value * MC::speedGame * numSpeedAct, 0}, fl::ForceMode::VelocityChange);
    body->WakeUp();
}

bool HeroControllerScript::CheckNearGround(float heightCheck) const {
    const fl::Vec3 origin = RayOrigin();
    fl::RaycastHit hit;
    if (!CastRay(origin, kDown, hit)) return true;  // nothing below: no fall clip
    // A bonus-road platform is ground however far below, until it drops away.
    if (const auto* platform = hit.gameObject ? hit.gameObject->GetComponent<BonusRoadDownController>() : nullptr)
        return !platform->startRunTrap;
    return std::abs(hit.point.y - origin.y) <= heightCheck;
}

float HeroControllerScript::GetGroundNear() const {
    const int terrain = fl::Layers::NameToLayer("KVR-Terrain");
    fl::Vec3 origin{0, RayOrigin().y, 0};
    for (int i = 0; i < 6; ++i) {
        fl::RaycastHit hit;
        if (!CastRay(origin, kDown, hit) || !hit.gameObject) return 0;
        const auto* holder = hit.gameObject->GetComponent<BarrierInformationHolder>();
        const bool ground = holder ? holder->neverDestroy : hit.gameObject->layer() == terrain;
        if (ground) return hit.point.y;
        origin = hit.point - fl::Vec3(0, 0.1f, 0);  // look on below what is not ground
    }
    return 0;
}

bool HeroControllerScript::CeilingHeight(float& hitY) const {
    fl::RaycastHit hit;
    if (!CastRay(RayOrigin(), kUp, hit)) return false;
    hitY = hit.point.y;
    return true;
}

void HeroControllerScript::CheckCeintBlock() {
    if (MC::statusGame != StatusGame::play || MC::gameGuide == "YES" || MC::useBonus) return;
    fl::RaycastHit hit;
    if (!CastRay(RayOrigin(), kUp, hit)) {
        MC::SetAllowHoverbike(true);
    } else if (hit.gameObject && hit.gameObject->layer() != 0) {
        MC::SetAllowHoverbike(false);
    }
}

}  // namespace game
