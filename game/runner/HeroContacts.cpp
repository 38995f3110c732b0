// Contacts between the runner's body and the track: which side of the body was touched, and
// whether that is a landing, a stumble back into the old lane, a slow-down or a crash. Also the
// stumble counter that lets the chaser catch up, the crash itself and the fall when the ground ends.
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/CameraControllerScript.h"
#include "game/camera/ChangeHeightFog.h"
#include "game/core/ModulesController.h"
#include "game/items/PlaySparksSkis.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/Motion.h"
#include "game/runner/RunnerHooks.h"
#include "game/track/BarrierInformationHolder.h"

namespace game {

using MC = ModulesController;

namespace {

// Packs index and generation into one number, so index 5 with generation 2 gives
// 0x0000000500000002. Comparing both parts tells a new object apart from an older one that had the
// same index.
uint64_t Identity(fl::Handle h) {
    return (uint64_t(h.index) << 32) | h.generation;
}

bool AnyFlight() {
    return MC::useJumper || MC::useRocket || MC::useCable;
}

}  // namespace

// Decides the side from the last contact point, then lets the barrier's own type and wall flags
// override it. It changes no member; standOn is written just when the object is something to stand
// on, otherwise the caller's value survives. Without contact points or a body collider the
// geometric answer stays front.
TypeCollider HeroControllerScript::ClassifyContact(const fl::Collision& c, uint64_t& standOn) const {
    const BarrierInformationHolder* holder =
        c.gameObject ? c.gameObject->GetComponent<BarrierInformationHolder>() : nullptr;
    const fl::Transform* other = c.gameObject ? &c.gameObject->transform() : nullptr;
    const uint64_t id = Identity(c.gameObjectHandle);
    TypeCollider side = TypeCollider::front;
    // Measured against the lane the runner came from, not its present x. With the default lane
    // width of 5, an obstacle centred in the next lane is 5 away and falls outside the 1.5 limit.
    const bool inOwnLane = other && std::fabs(other->position().x - oldPointBefore.x) < 1.5f;
    if (!c.contacts.empty() && myCollider) {
        const fl::Vec3 p = c.contacts.back().point;
        const fl::Vec3 l = myCollider->transform().InverseTransformPoint(p);
        // The point is in the body's local space, where negative y is below its centre. During a
        // roll the limit moves closer to the centre, so shallower contacts count as the feet.
        if (l.y < (isDown ? -0.1f : -0.4f)) {
            // For a barrier centred at y 2 with a height scale of 4, the top is at 4 and the limit
            // at 2.5: a touch at 3 is a landing, one at 2 is a crash.
            side = TypeCollider::bottom;
            // A foot contact well below a barrier's top is a crash, not a landing.
            if (holder && holder->typeBarrier != TypeBarrier::neverFall && other &&
                p.y < other->localScale().y * 0.5f + other->position().y - 1.5f)
                side = TypeCollider::front;
        } else if (l.x < -0.05f || l.x > 0.05f) {
            // Reached when the point lies more than 0.05 to one side of the body's centre line;
            // closer points are handled as central contacts below.
            side = l.x < 0 ? TypeCollider::left : TypeCollider::right;
            if (inOwnLane) side = TypeCollider::front;  // an obstacle in the runner's own lane is head-on
        } else {
            // An object whose centre is already behind the runner, such as a long platform that
            // has mostly slid past, is taken as ground rather than as an obstacle ahead.
            if (other && other->position().z < transform().position().z)
                side = TypeCollider::bottom;
            else if (holder && holder->typeBarrier == TypeBarrier::neverFall && inOwnLane)
                side = TypeCollider::bottom;  // running into a ramp climbs it
        }
    }
    if (holder) {
        // Worked out before side is changed below. Plain side contacts are left out, so the wall
        // flags can't turn a left touch into a right one, except on alwaysFall barriers.
        const bool walls = holder->typeBarrier == TypeBarrier::alwaysFall || side == TypeCollider::front ||
                           side == TypeCollider::bottom;
        // The slow-speed type wins over every geometric result, even a contact under the feet, and
        // never becomes the object stood on.
        if (holder->typeBarrier == TypeBarrier::slowSpeed) {
            side = TypeCollider::slower;
        } else {
            // The order matters: front is forced first and the wall flags come after, so an
            // alwaysFall barrier flagged as a left wall ends up as left.
            if (holder->typeBarrier == TypeBarrier::alwaysFall) side = TypeCollider::front;
            if (walls) {
                if (holder->isWallLeft)
                    side = TypeCollider::left;
                else if (holder->isWallRight)
                    side = TypeCollider::right;
                else if (side == TypeCollider::bottom)
                    standOn = id;
            }
        }
    } else if (side == TypeCollider::bottom) {
        standOn = id;
    }
    return side;
}

void HeroControllerScript::OnCollisionEnter(const fl::Collision& collision) {
    if (onlyShowMenu > 0) return;
    const uint64_t id = Identity(collision.gameObjectHandle);
    // Outside play and the balloon scene the object is just remembered as the one stood on, with
    // no landing, stumble or crash.
    if (MC::statusGame != StatusGame::play && MC::statusGame != StatusGame::flyScene) {
        checkEnterExitCol = id;
        return;
    }
    doneJumpHero = true;
    // Clears the marker so that a jump or fall clip no longer blocks the return to running. The
    // balloon scene and a wall ride keep theirs, since the balloon steps depend on the marker.
    if (MC::statusGame != StatusGame::flyScene && handleJumpSkisWall == 0) mesAniRunNow = TypeAniRun::none;
    // Starting from the present value keeps the ground's identity when the new contact is a side
    // hit or a crash.
    uint64_t standOn = checkEnterExitCol;
    typeCollider = ClassifyContact(collision, standOn);
    checkEnterExitCol = standOn;
    // This comes after the classification, so the object stood on stays up to date during a flight
    // even though the contact has no effect.
    if (AnyFlight()) return;  // flights pass through everything
    ApplyContact(collision, typeCollider);
}

// Turns the classified side into its outcome. A hoverboard in use absorbs what would otherwise be
// a crash, through RebornSkis.
void HeroControllerScript::ApplyContact(const fl::Collision& collision, TypeCollider side) {
    const BarrierInformationHolder* holder =
        collision.gameObject ? collision.gameObject->GetComponent<BarrierInformationHolder>() : nullptr;
    switch (side) {
        case TypeCollider::bottom:
            // Passing from one ground piece to the next without a fall needs no landing;
            // OnCollisionEnter has already stored the new piece.
            if (!checkFalling) return;
            if (MC::statusGame != StatusGame::flyScene) {
                HandleOnTerrain();
                // A runner who lands while rolling keeps the roll clip.
                if (!isDown) SetReturnRunBasic(false);
                AutoControlLast();
            } else if (mesAniRunNow == TypeAniRun::balloonDriver) {
                LandBalloon(collision.gameObject);
            }
            return;
        case TypeCollider::left:
        case TypeCollider::right:
            // A second side hit while still being pushed back from the first one is a crash, or
            // costs the board.
            if (!doneBackHero) {
                if (MC::useSkis)
                    RebornSkis();
                else
                    ColliderWithBarrier(static_cast<int>(TypeFalling::backScene));
                return;
            }
            // The wall being ridden keeps touching the body, so its side contacts must not count
            // as stumbles.
            if (handleJumpSkisWall != 0) return;
            if (holder && holder->supportSkis && MC::useSkis) {
                StartWallRide(side == TypeCollider::left);
                return;
            }
            ColliderObjectSlowSpeed();
            // The barriers have to be collected before the way back starts, because RunBackHero
            // checks them from its first step.
            GetCollWhenBack();
            // The stumble above may have ended in a catch, in which case ColliderWithBarrier has
            // already started the way back and it must not be started twice.
            if (doneBackHero) {
                BackHero(1);
                doneMoveLeftRight = true;
                stopMoveLeftRight = true;
            }
            return;
        case TypeCollider::front:
            if (MC::statusGame == StatusGame::flyScene) {
                // The fall from the balloon's height is fast enough for the street's first contact to
                // reach above the feet: the street met while falling is the landing all the same.
                if (!holder && checkFalling && mesAniRunNow == TypeAniRun::balloonDriver) LandBalloon(collision.gameObject);
                return;
            }
            if (MC::useSkis) {
                RebornSkis();
                return;
            }
            // The kind of crash is read from the holder, so a head-on contact with an object that
            // has none is ignored.
            if (!holder) return;
            MC::PlayAudioClipFree(MC::audioColliderDie, false);
            ColliderWithBarrier(static_cast<int>(holder->typeFalling));
            return;
        case TypeCollider::slower:
            ColliderObjectSlowSpeed();
            return;
        case TypeCollider::top:
            return;
    }
}

void HeroControllerScript::OnCollisionExit(const fl::Collision& collision) {
    if (onlyShowMenu > 0 || MC::statusGame != StatusGame::play) return;
    // Leaving any other object, such as a barrier that was brushed, must not start a fall.
    if (Identity(collision.gameObjectHandle) != checkEnterExitCol) return;
    // A lane change, a jump and the way back each steer the body themselves, so losing the ground
    // during one of them is not a fall.
    if (mesStartMove || mesStartJump || mesStartBack) return;
    SetRigibodyNormal();
    AddForceHero(7);
    // Small gaps and steps with ground within 5.5 don't trigger the fall. A rolling runner is
    // skipped too; for it, ResetDown makes the check when the roll ends.
    if (!isDown && !CheckNearGround(5.5f)) {
        checkFalling = true;
        SetAniFalling();
        if (auto* cam = Camera()) cam->timeFollow = cam->originTimeFollow;
    }
}

// The ride is a jump with its own clip, started after JumpHero so that the wall clip is the last
// one requested. While handleJumpSkisWall is nonzero, further side contacts are ignored;
// SetDoneBackHero and ReStart put it back to 0.
void HeroControllerScript::StartWallRide(bool leftWall) {
    JumpHero();
    handleJumpSkisWall = leftWall ? 1 : 2;
    if (leftWall) {
        if (MC::useMagnet)
            CallAniNew(aniLeftSkisWallMagnet, TypeAniRun::wallLeftSkisMagnet, false, 1);
        else
            CallAniNew(aniLeftSkisWall, TypeAniRun::wallLeftSkis, false, 1);
    } else {
        if (MC::useMagnet)
            CallAniNew(aniRightSkisWallMagnet, TypeAniRun::wallRightSkisMagnet, false, 1);
        else
            CallAniNew(aniRightSkisWall, TypeAniRun::wallRightSkis, false, 1);
    }
    if (fl::GameObject* board = skisNow.Get())
        if (auto* sparks = board->GetComponent<PlaySparksSkis>()) sparks->PlayParticle(leftWall);
    doneMoveLeftRight = true;
    stopMoveLeftRight = true;  // the lane change that led into the wall is frozen
}

// Each stumble brings the chaser one step closer. From 2, the first stumble leaves 1 and slows the
// run; a second one before UpdateFarEnemy has run reaches 0, which costs the hoverboard or ends in
// a catch. Nothing counts outside play or during the tutorial.
void HeroControllerScript::ColliderObjectSlowSpeed() {
    if (MC::statusGame != StatusGame::play || MC::gameGuide == "YES") return;
    MC::distanceEnemy -= 1;
    if (MC::distanceEnemy == 0) {
        if (MC::useSkis) {
            // The hoverboard is lost instead (its timer panel ends it) and the chaser drops back.
            RemoveProgress(TypeItems::hoverboard);
            MC::distanceEnemy = 2;
            statusHero = StatusHero::run;
        } else {
            ColliderWithBarrier(static_cast<int>(TypeFalling::policeCatch));
        }
    } else if (!AnyFlight()) {
        // The slow-down and the timer that lets the chaser fall back again belong together;
        // neither is applied during a flight.
        MC::speedAddMoreUse = MC::speedSlowCollider;
        Invoke(&HeroControllerScript::UpdateFarEnemy, static_cast<float>(MC::timeFarEnemy));
    }
    MC::PlayAudioClipFree(MC::audioCollider, false);
}

// One step back per call, capped at 2, so several pending timers cannot push the chaser further
// away than that.
void HeroControllerScript::UpdateFarEnemy() {
    MC::distanceEnemy = std::min(MC::distanceEnemy + 1, 2);
}

// Raises a slowed factor back to 1 but leaves a value above 1, such as a speed boost, untouched.
void HeroControllerScript::RemoveSpeedSlow() {
    if (MC::speedAddMoreUse < 1) MC::speedAddMoreUse = 1;
}

// Takes a snapshot of the barriers within 15 units for InsideCapturedBarrier. They are kept as
// Refs because a track piece may be destroyed before the way back is over. If the layer is unknown
// the list stays empty.
void HeroControllerScript::GetCollWhenBack() {
    listCollCheck.clear();
    const uint32_t barriers = fl::Layers::Mask({"KVR-Barrier"});
    if (barriers == 0) return;
    std::vector<fl::Collider*> found;
    fl::Physics::OverlapSphere(transform().position(), 15, barriers, found);
    for (fl::Collider* c : found) listCollCheck.emplace_back(c);
}

// Sets up the way back to the old lane; RunBackHero then moves the runner frame by frame until
// SetDoneBackHero.
void HeroControllerScript::BackHero(float timeMore) {
    RemoveForceHero(true);
    numberLaneNew = numberLaneOld;
    // With the default factors, 2 * 1 * 1 gives 2 units per second.
    speedBack = numSpeedAct * speedMoveBack * timeMore;
    // The direction along x: a runner at x 3 whose old lane is at 0 gets -1.
    sightCheckBack = transform().position().x > oldPointBefore.x ? -1 : 1;
    doneBackHero = false;
    fl::Rigidbody* body = Body();
    SetKinematic(body, false);
    if (body) {
        body->SetUseGravity(false);
        body->SetInterpolate(true);
    }
    mesStartBack = true;
    // The lane change is dropped so that two sideways moves are not marked as running at once.
    mesStartMove = false;
}

void HeroControllerScript::HandleBackHero(float timeMore) {
    if (doneBackHero) BackHero(timeMore);
    doneMoveLeftRight = true;
    stopMoveLeftRight = true;
}

// Uses the bounds as they are now, so a barrier that has moved since the snapshot is tested at its
// new place. Colliders destroyed meanwhile resolve to null and are skipped.
bool HeroControllerScript::InsideCapturedBarrier() const {
    const fl::Vec3 p = transform().position();
    for (const auto& ref : listCollCheck)
        if (fl::Collider* c = ref.Get(); c && c->bounds().Contains(p)) return true;
    return false;
}

void HeroControllerScript::RunBackHero() {
    if (MC::statusGame == StatusGame::flyScene) {
        mesStartBack = false;
        return;
    }
    if (!mesStartBack) return;
    // Checked before the step, so the runner doesn't move further into a barrier.
    if (InsideCapturedBarrier()) {
        // A barrier moved into the lane the runner is returning to.
        if (MC::useSkis) {
            RebornSkis();
        } else {
            ColliderWithBarrier(static_cast<int>(TypeFalling::backScene));
            mesStartBack = false;
        }
        return;
    }
    const fl::Vec3 p = transform().position();
    const fl::Vec3 next = MoveTowards(p, {oldPointBefore.x, p.y, 0}, speedBack * fl::Time::deltaTime());
    transform().SetPosition(next);
    // Zero or less means the old lane is reached. Going back from 3 to 0 with direction -1, x 1
    // gives (0 - 1) * -1 = 1 and the move goes on; x 0 gives 0 and it ends.
    if ((oldPointBefore.x - next.x) * static_cast<float>(sightCheckBack) <= 0) SetDoneBackHero();
}

void HeroControllerScript::SetDoneBackHero() {
    RemoveSpeedSlow();
    mesStartBack = false;
    doneBackHero = true;
    handleJumpSkisWall = 0;
    // In these modes something else places the runner, so the flags are cleared but position, body
    // and clip are left alone.
    if (MC::statusGame == StatusGame::flyScene || MC::statusGame == StatusGame::bonusEffect || AnyFlight())
        return;
    transform().SetPosition({oldPointBefore.x, transform().position().y, 0});
    SetRigibodyNormal();
    // After a stumble in the plain style the runner glances to a random side; ReturnRunBasic
    // resumes the run after that. A crash also ends its way back here, but its status is no longer
    // play, so the crash clip is kept.
    if (MC::statusGame == StatusGame::play && typeAniRun == TypeAniRun::runNormal) {
        if (fl::Random::Range(0, 2) == 0)
            CallAniNew(aniSideRight, TypeAniRun::seeSideRight, false, 1);
        else
            CallAniNew(aniSideLeft, TypeAniRun::seeSideLeft, false, 1);
    }
    AddForceHero(7);
}

// Ends the run with the clip, status and delay for the given TypeFalling value. The status becomes
// over near the end, after which OnCollisionEnter does no more than record contacts.
void HeroControllerScript::ColliderWithBarrier(int typeDie) {
    if (MC::statusGame == StatusGame::stop) return;
    if (MC::useBonus) {
        SetDownBonusRoad(1);  // a crash on the bonus road only ends the bonus road
        return;
    }
    mesStartJump = false;
    doneJumpHero = true;
    SetBackObjectFollow();
    // A runner already on the way back carries on; Update keeps moving it after the crash because
    // RunBackHero comes before the check for play.
    if (doneBackHero) {
        BackHero(1);
        doneMoveLeftRight = true;
        stopMoveLeftRight = true;
    }
    // Must come before the Invoke at the end, or it would cancel the continue offer too. It also
    // stops the chaser timer and the repeating ceiling check.
    CancelInvoke();
    float delay = 1;
    switch (static_cast<TypeFalling>(typeDie)) {
        case TypeFalling::front:
            statusHero = StatusHero::fallA;
            CallAniNew(aniDieFront, TypeAniRun::dieFront, false, 1);
            break;
        case TypeFalling::back:
            statusHero = StatusHero::fallA;
            CallAniNew(aniDieBack, TypeAniRun::dieBack, false, 1);
            break;
        case TypeFalling::backScene:
            // This status is what ReturnRunBasic looks for to show the cracked glass. The quick
            // camera follow has to be set after SetBackObjectFollow, which restores the normal
            // one; ShowPanelCrack restores it again.
            statusHero = StatusHero::fallB;
            CallAniNew(aniDieBackScene, TypeAniRun::dieBackScene, false, 1);
            if (auto* cam = Camera()) cam->timeFollow = 0.01f;
            delay = 2;
            break;
        case TypeFalling::policeCatch:
            statusHero = StatusHero::fallC;
            MC::PlayAudioClipFree(audioCaught, false);
            CallAniNew(aniDieCatch, TypeAniRun::dieCatch, false, 1);
            MC::distanceEnemy = 0;
            if (RunnerHooks::caughtByChaser) RunnerHooks::caughtByChaser();
            delay = 3;
            break;
    }
    if (fl::GameObject* panel = MC::panelChallenge.Get()) panel->SetActive(false);
    // The jolt: full at the highest effect level, half at the medium one, none at the lowest.
    const float level = MC::reducedEffect == 0 ? 1.0f : MC::reducedEffect == 1 ? 0.5f : 0.0f;
    // At the medium level the default shake of 0.35 becomes 0.175 and the hit stop of 0.12 becomes
    // 0.06, while the duration stays 0.4.
    if (auto* cam = Camera(); cam && level > 0)
        cam->Shake(crashShake * level, crashShakeTime, crashHitStop * level);
    MC::statusGame = StatusGame::over;
    Invoke(&HeroControllerScript::ShowBoxSaveMe, delay);
}

void HeroControllerScript::ShowPanelCrack() {
    fl::GameObject* panel = MC::panelCrackGlass.Get();
    // An active panel means the crack has been shown, so the glass sound plays once although
    // ReturnRunBasic calls this on every frame.
    if (!panel || panel->activeSelf()) return;
    panel->SetActive(true);
    MC::PlayAudioClipFree(MC::audioBrokenGlass, false);
    if (auto* cam = Camera()) cam->timeFollow = cam->originTimeFollow;
}

// The crash's delay is over: what follows (the continue offer or the end of the run) is the flow's.
void HeroControllerScript::ShowBoxSaveMe() {
    if (MC::statusGame == StatusGame::stop) return;
    if (RunnerHooks::crashPlayedOut) RunnerHooks::crashPlayedOut();
}

void HeroControllerScript::SetBackObjectFollow() {
    if (auto* cam = Camera()) {
        cam->timeFollow = cam->originTimeFollow;
        cam->objectFollow = MC::mainCharacter;
    }
    // The gate was taken off its piece for the look; nothing else holds it.
    if (fl::GameObject* gate = itemCamera.Get()) fl::World::Current().Destroy(gate);
    itemCamera.Reset();
}

void HeroControllerScript::SetStopGame() {
    // A balloon ride under way ends with the run: the runner is let go, not left hanging in it.
    if (mesFlyBalloon || myHotAirBalloon) {
        mesFlyBalloon = false;
        isFlying = false;
        DestroyBalloon();
        ChangeHeightFog::Switch(false);
    }
    SetRigibodyNormal();
    // The cap of 1 gives the idle clip its natural speed in place of the default factor of 3.
    CallAniNew(aniIdleMenu, TypeAniRun::idleMenu, true, 1, 0, 1);
    statusHero = StatusHero::fallB;
    MC::statusGame = StatusGame::stop;
    if (RunnerHooks::gameStopped) RunnerHooks::gameStopped();
    // Comes after the hook, so calls that the hook schedules on this runner are dropped along with
    // the older ones.
    CancelInvoke();
}

}  // namespace game
