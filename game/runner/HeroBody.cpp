// The runner's body modes (normal, cleared, pushed down) and its rays: ground under the runner,
// ground under the middle lane for the track, and the roof above it.
#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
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

// The track is moved by its transforms, so the physics sees a ramp's face only as a surface that
// has sunk into the runner and pushes it out a little each step: at speed the runner fell behind the
// slope and met the train's front below its roof. Each step the feet are put back on the slope
// (from above, as far as the slope can rise in a few steps), and the fall speed is cancelled.
void HeroControllerScript::RideSlope() {
    if (mesStartJump || MC::useJumper || MC::useRocket || MC::useCable) return;
    const uint32_t barriers = fl::Layers::Mask({"KVR-Barrier"});
    if (barriers == 0) return;
    constexpr float kReach = 1.4f;
    const fl::Vec3 p = transform().position();
    fl::RaycastHit hit;
    if (!fl::Physics::Raycast(p + fl::Vec3(0, kReach, 0), kDown, kReach + 0.02f, barriers, hit,
                              fl::QueryTriggers::Ignore))
        return;
    const auto* holder = hit.gameObject ? hit.gameObject->GetComponent<BarrierInformationHolder>() : nullptr;
    if (!holder || holder->typeBarrier != TypeBarrier::neverFall) return;
    // The slope's height under the feet from where its face is now (the ray sees where the physics
    // last placed it, a frame behind the track): the top of the face's box at the runner's depth.
    const fl::Transform& face = hit.gameObject->transform();
    const fl::Vec3 local = face.InverseTransformPoint(p);
    const float surface = std::max(face.TransformPoint({0, 0.5f, local.z}).y, hit.point.y);
    if (surface <= p.y || surface > p.y + kReach) return;
    // The face's push is along its normal, which also leans back: the runner stays at its depth.
    transform().SetPosition({p.x, surface, 0});
    if (fl::Rigidbody* body = Body()) {
        fl::Vec3 v = body->velocity();
        v.y = std::max(v.y, 0.0f);
        v.z = 0;
        body->SetVelocity(v);
    }
}

// A roll in the air slams the runner down, near the top speed at about 60 units a second: more in
// one physics step than the street's thickness and the rolled-up body together, so the step could
// carry the runner through the street and out of the world. When this step's fall would pass the
// ground under the feet, it is cut to end on the ground, and the contact lands the runner as usual.
void HeroControllerScript::StopFallAtGround() {
    constexpr float kSafeDrop = 0.3f;  // a step's fall the physics always catches
    constexpr float kLift = 0.1f;      // the ray starts a little above the feet
    fl::Rigidbody* body = Body();
    if (!body || body->isKinematic()) return;
    const float dt = fl::Time::fixedDeltaTime();
    const fl::Vec3 v = body->velocity();
    const float drop = -v.y * dt;
    if (drop <= kSafeDrop) return;
    const fl::Vec3 p = body->position();  // the drawn place may be a step behind
    fl::RaycastHit hit;
    if (!fl::Physics::Raycast(p + fl::Vec3(0, kLift, 0), kDown, drop + kLift, RayMask(), hit,
                              fl::QueryTriggers::Ignore))
        return;
    body->SetVelocity({v.x, -std::max(0.0f, p.y - hit.point.y) / dt, v.z});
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
