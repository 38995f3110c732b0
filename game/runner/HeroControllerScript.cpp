// The runner's life cycle: start-up capture of the body collider, the per-frame driver, the
// restart for play and display copies for the menu pages.
#include "game/runner/HeroControllerScript.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/CameraControllerScript.h"
#include "game/core/ModulesController.h"
#include "game/runner/RunnerHooks.h"
#include "game/runner/ShadowFixed.h"

namespace game {

using MC = ModulesController;

CameraControllerScript* HeroControllerScript::Camera() {
    return CameraControllerScript::Main();
}

HeroControllerScript* HeroControllerScript::Main() {
    fl::GameObject* runner = MC::mainCharacter.Get();
    return runner ? runner->GetComponent<HeroControllerScript>() : nullptr;
}

// Keeps the body's upright size and height before any roll scales it. Without a collider the
// defaults from the class stay in force.
void HeroControllerScript::Start() {
    if (fl::GameObject* body = myCollider.Get()) {
        originScaleY = body->transform().localScale().y;
        originScaleX = body->transform().localScale().x;
        originPointY = body->transform().localPosition().y;
    }
}

// The movement steps run before the check for play, so a crash can finish its way back and the
// balloon ride can go on in their own states. Each step checks its own flags.
void HeroControllerScript::Update() {
    if (onlyShowMenu > 0 || MC::statusGame == StatusGame::stop) return;
    ReturnRunBasic();
    RunMoveHero();
    RunJumpHero();
    RunBackHero();
    RunFlyBalloon();
    // A sleeping body is left out of the simulation, so it is kept awake while the track slides
    // beneath it.
    if (fl::Rigidbody* body = Body(); body && body->IsSleeping()) body->WakeUp();
    if (MC::statusGame != StatusGame::play) return;
    const fl::Vec3 p = transform().position();
    // Tested before the general limits and followed by a return, so dropping off the bonus road
    // doesn't end the run.
    if (MC::useBonus && p.y < -5) {
        SetDownBonusRoad(0);  // off the end or the side of the bonus road: back to the city
        return;
    }
    if (p.y < -50 || p.x > 10 || p.x < -10) {
        MC::startViewOnline = false;
        // Leaving play also makes the hook below fire once, since the next frame returns earlier.
        MC::statusGame = StatusGame::over;
        if (RunnerHooks::leftTheTrack) RunnerHooks::leftTheTrack();
    }
}

void HeroControllerScript::FixedUpdate() {
    if (onlyShowMenu > 0 || MC::statusGame != StatusGame::play) return;
    RideSlope();
    StopFallAtGround();
}

// Each movement has a running flag and a finished flag; this puts all three pairs at rest.
void HeroControllerScript::ResetStatus() {
    mesStartMove = mesStartJump = mesStartBack = false;
    doneMoveLeftRight = doneJumpHero = doneBackHero = true;
}

void HeroControllerScript::ReStart() {
    if (onlyShowMenu > 0) return;
    if (auto* cam = Camera()) cam->timeFollow = cam->originTimeFollow;
    ResetStatus();
    ResetDown(false, false);
    handleJumpSkisWall = 0;
    numberLaneOld = numberLaneNew = 0;
    addMoreMove = 0;
    // The height is kept; x and z return to the middle lane, and oldPointBefore must match or a
    // stumble would lead elsewhere.
    const fl::Vec3 p{0, transform().position().y, 0};
    transform().SetPosition(p);
    oldPointBefore = p;
    overBonusRoad = false;
    mesFlyBalloon = isFlying = false;
    checkFalling = false;
    AddForceHero(7);
    statusHero = StatusHero::run;
    typeAniRun = TypeAniRun::runNormal;
    CallAniNew(aniRunNormal, TypeAniRun::runNormal, true, 1, MC::moreSpeedAni, MC::maxSpeedAni);
    // Clears the timers of the previous run first, so the chaser step and the half-second ceiling
    // check aren't scheduled twice.
    CancelInvoke();
    Invoke(&HeroControllerScript::UpdateFarEnemy, static_cast<float>(MC::timeFarEnemy));
    InvokeRepeating(&HeroControllerScript::CheckCeintBlock, 0.5f, 0.5f);
}

// Above 0 the copy loses its rigidbody and body collider for good, and the hooks skip it from then
// on. Above 1 it loses its shadow as well.
void HeroControllerScript::SetupShowMenu(int indexValue) {
    onlyShowMenu = indexValue;
    if (onlyShowMenu <= 0) return;
    fl::World& world = fl::World::Current();
    if (fl::Rigidbody* body = Body()) world.Destroy(body);
    if (fl::GameObject* body = myCollider.Get()) world.Destroy(body);
    if (onlyShowMenu > 1)
        if (auto* shadow = gameObject().GetComponent<ShadowFixed>()) shadow->RemoveShadow();
}

}  // namespace game
