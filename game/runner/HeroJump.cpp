// Jumps and flights (rise, hang at the top, fall), the roll, falling after an action and landing.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/CameraControllerScript.h"
#include "game/core/ModulesController.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/Motion.h"
#include "game/runner/PanelShowUseItemController.h"

namespace game {

using MC = ModulesController;

namespace {

// Counts the trampoline, jetpack and hoverbike only. Sneakers and the bonus road are told apart by
// usePower and statusGame instead.
bool AnyFlight() {
    return MC::useJumper || MC::useRocket || MC::useCable;
}

// The jetpack and the hoverbike last as long as their timer panel is on screen.
bool FlightPanelShown() {
    fl::GameObject* container = MC::containMesItems.Get();
    if (!container) return false;
    for (const auto& child : container->children())
        if (const auto* panel = child->GetComponent<PanelShowUseItemController>();
            panel && (panel->codeItemNow == TypeItems::jetpack || panel->codeItemNow == TypeItems::hoverbike))
            return true;
    // The trampoline is not looked for here, because its stay at the top is timed by
    // countTimeFallJumper.
    return false;
}

void ResetCameraFollow() {
    if (auto* cam = HeroControllerScript::Camera()) cam->timeFollow = cam->originTimeFollow;
}

}  // namespace

bool HeroControllerScript::CheckAniAllowJump() const {
    const int kind = static_cast<int>(mesAniRunNow);
    // This compares enum positions, so every TypeAniRun value from jumpNormal to
    // jumpSkisMagnetPower must be a jump clip. Adding or moving an entry inside that range changes
    // when a jump is allowed.
    if (kind >= static_cast<int>(TypeAniRun::jumpNormal) &&
        kind <= static_cast<int>(TypeAniRun::jumpSkisMagnetPower))
        return false;
    return !AnyFlight();
}

// Unlike CheckAniAllowJump this does not look at the current clip, so a roll can cut a jump short.
bool HeroControllerScript::CheckAniAllowDown() const {
    return !AnyFlight();
}

void HeroControllerScript::MoveUp(bool checkMoreMove) {
    if (MC::statusGame != StatusGame::play) return;
    if (doneBackHero && doneJumpHero && CheckAniAllowJump()) {
        AdvanceGuide(2);
        MC::PlayAudioClipFree(MC::audioSwipeUp, false);
        JumpHero();
        PlayJumpClip();
        statusHero = StatusHero::jump;
    } else if (checkMoreMove) {
        // Code 3 keeps the swipe for AutoControlLast, which calls MoveUp again after a finished
        // lane change. JumpHero clears the code once a jump starts.
        addMoreMove = 3;
    }
}

// Sets speed, target height and camera lag for every kind of rise, while RunJumpHero does the
// moving frame by frame. The kind is read from statusGame and the use flags, so a caller must set
// those first. The first match wins: bonus road, trampoline, jetpack, hoverbike, sneakers, then a
// plain jump.
void HeroControllerScript::JumpHero() {
    RemoveForceHero(true);
    ResetDown(false, false);
    checkFalling = false;
    const float y = transform().position().y;
    // While a lane change, a jump or a return is still running, the earlier point is kept rather
    // than replaced by one taken halfway.
    if (doneMoveLeftRight && doneJumpHero && doneBackHero)
        oldPointBefore = {moveLeftRight * static_cast<float>(numberLaneOld), y, 0};
    fl::Rigidbody* body = Body();
    SetKinematic(body, false);
    countTimeFallNormal = 0;
    speedJump = numSpeedAct * speedJumpNormal;
    timeLerpJump = 1;
    // Plain and sneaker jumps aim at a height above the present one, whereas the bonus road and
    // the flights below aim at a fixed world height. A flight started from a roof therefore tops
    // out at the same level as one from the ground.
    maxHeightJump = y + jumpNormalHeight;
    if (MC::statusGame == StatusGame::bonusEffect && !overBonusRoad) {
        speedJump = numSpeedAct * speedJumpBonus;
        maxHeightJump = jumpBonusHeight;
        timeLerpJump = 0.02f;
        SetKinematic(body, true);
        MC::startBonusRoad = false;
        if (fl::GameObject* panel = MC::panelBGEffectBonus.Get()) {
            panel->SetActive(true);
            if (auto* animator = panel->GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
        }
    } else if (MC::useJumper) {
        speedJump = numSpeedAct * speedJumpJumper;
        maxHeightJump = jumpJumperHeight;
        timeLerpJump = 0.03f;
        SetKinematic(body, true);
        countTimeFallJumper = 0;
        MC::PlayAudioClipFree(MC::audioTrapoline, false);
    } else if (MC::useRocket) {
        speedJump = numSpeedAct * speedJumpRocket;
        maxHeightJump = jumpRocketHeight;
        timeLerpJump = 0.02f;
        SetKinematic(body, true);
        MC::PlayAudioClipFree(MC::audioRocket, false);
    } else if (MC::useCable) {
        speedJump = numSpeedAct * speedJumpCable;
        maxHeightJump = jumpCableHeight;
        timeLerpJump = 0.02f;
        SetKinematic(body, true);
        MC::PlayAudioClipFree(MC::audioCable, false);
    } else if (MC::usePower) {
        // Sneakers jump higher only where the roof leaves room.
        float roof = 0;
        // The roof is compared as a world height. With y at 2 and jumpPowerHeight at 10, a roof at
        // 15 fails the test because it is not above 15.6, and the plain jump values set earlier
        // stay in force.
        if (!CeilingHeight(roof) || roof > y + jumpPowerHeight + 3.6f) {
            speedJump = numSpeedAct * speedJumpPower;
            maxHeightJump = y + jumpPowerHeight;
        }
        countTimeFallPower = 0;
    }
    doneJumpHero = false;
    SetGravityAndInterpolation(body, false);
    addMoreMove = 0;
    mesStartJump = true;
    timeBeginJump = 1;
    // In a flight the camera lag grows with height: a factor of 0.02 gives 0.2 at y = 10.
    // RunJumpHero recomputes it as the runner climbs.
    if (auto* cam = Camera()) cam->timeFollow = AnyFlight() ? timeLerpJump * y : timeLerpJump;
}

void HeroControllerScript::RunJumpHero() {
    if (MC::statusGame == StatusGame::flyScene) {
        mesStartJump = false;
        return;
    }
    if (!mesStartJump) return;
    // The slow-down counts frames, not seconds.
    timeBeginJump = std::min(timeBeginJump + 0.01f, 1.5f);
    // Only y is driven here, with x kept and z held at 0. RunMoveHero does the reverse with x and
    // y, so a lane change and a jump can run in the same frame. The divisor starts at 1 and gains
    // 0.01 a frame, so from frame 50 on the rise runs at two thirds of speedJump.
    const fl::Vec3 p = transform().position();
    const fl::Vec3 next =
        MoveTowards(p, {p.x, maxHeightJump, 0}, speedJump / timeBeginJump * fl::Time::deltaTime());
    transform().SetPosition(next);
    // At the top mesStartJump stays set, so SetFallJumpHero is called again every frame until it
    // lets the fall begin. That is how its hang timers advance.
    if (maxHeightJump - next.y <= 0) {
        SetFallJumpHero();
        return;
    }
    const bool climbing = (MC::useJumper && next.y < jumpJumperHeight) ||
                          (MC::useRocket && next.y < jumpRocketHeight) ||
                          (MC::useCable && next.y < jumpCableHeight);
    if (!climbing) return;
    if (auto* cam = Camera()) {
        cam->timeFollow = timeLerpJump * next.y;
        cam->LowerPitch(70.0f * fl::Time::deltaTime());
    }
}

// Decides each frame at the top whether to hang on or start the fall. An early return means the
// runner stays up and is asked again next frame, except in the wall case, which hands over to
// BackHero.
void HeroControllerScript::SetFallJumpHero() {
    if (handleJumpSkisWall != 0) {
        handleJumpSkisWall = 0;
        GetCollWhenBack();
        // A return already under way is left to finish instead of being started again.
        if (doneBackHero) {
            BackHero(0.5f);
            doneMoveLeftRight = true;
            stopMoveLeftRight = true;
        }
        return;
    }
    RemoveSpeedSlow();
    if (FlightPanelShown()) return;  // stay at the top; the flight ends when its panel has gone
    const float dt = fl::Time::deltaTime();
    if (MC::statusGame == StatusGame::bonusEffect && !overBonusRoad) {
        if (HoldForBonusRoad()) return;
    } else {
        if (MC::useJumper) {
            // The hangs run one after the other, because the plain timer below is not reached
            // until this one is full. With timeFallJumper at 0.5 and timeFallNormal at 0.1, a
            // trampoline holds the runner for about 0.6 seconds.
            if (countTimeFallJumper < timeFallJumper) {
                countTimeFallJumper += dt;
                return;
            }
        } else if (MC::usePower && countTimeFallPower < timeFallPower) {
            countTimeFallPower += dt;
            return;
        }
    }
    if (countTimeFallNormal < timeFallNormal) {
        countTimeFallNormal += dt;
        return;
    }
    mesStartJump = false;
    // HandleOnTerrain needs this flag to know that the runner comes down from the air, since
    // mesStartJump has just been cleared.
    checkFalling = true;
    SetRigibodyNormal();
    oldPointBefore = {moveLeftRight * static_cast<float>(numberLaneOld), transform().position().y, 0};
    AddForceHero(7);
    bool flightEnded = true;
    // The use flags are still set at this point and tell which item to remove. Plain and sneaker
    // jumps have no flight to end, so the camera lag is left for HandleOnTerrain to reset.
    if (MC::useJumper)
        RemoveJumperItem(true);
    else if (MC::useRocket)
        RemoveRocketItem(true);
    else if (MC::useCable)
        RemoveCableItem(true);
    else
        flightEnded = false;
    if (flightEnded) ResetCameraFollow();
}

void HeroControllerScript::MoveDown(bool checkMoreMove) {
    if (MC::statusGame != StatusGame::play) return;
    // doneJumpHero is not tested, so a swipe down is accepted in the middle of a jump. A swipe
    // refused here is kept as code 4.
    if (!(doneBackHero && !isDown && CheckAniAllowDown())) {
        if (checkMoreMove) addMoreMove = 4;
        return;
    }
    AdvanceGuide(3);
    MC::PlayAudioClipFree(MC::audioSwipeDown, false);
    SetRigibodyNormal();
    AddForceHero(20);  // a roll in the air slams the runner down
    PlayDownClip();
    if (fl::GameObject* body = myCollider.Get()) {
        fl::Transform& t = body->transform();
        // Height and centre are both halved so that the collider shrinks towards the ground rather
        // than around its middle. The sizes come from the stored originals, not the current ones,
        // so repeated rolls cannot shrink it further; ResetDown puts the originals back.
        t.SetLocalScale({t.localScale().x, originScaleY * 0.5f, t.localScale().z});
        t.SetLocalPosition({t.localPosition().x, originPointY * 0.5f, t.localPosition().z});
    }
    isDown = true;
    // Stops RunJumpHero from lifting the runner any more, and marks the jump as done so that new
    // actions are accepted.
    mesStartJump = false;
    doneJumpHero = true;
    addMoreMove = 0;
    if (handleJumpSkisWall != 0) {
        GetCollWhenBack();
        if (doneBackHero) {
            BackHero(1);
            doneMoveLeftRight = true;
            stopMoveLeftRight = true;
        }
    }
}

// Ends a roll and restores the collider. The result is true only when the falling animation was
// started, so false covers both no roll and a roll that ended near the ground.
bool HeroControllerScript::ResetDown(bool addFore, bool checkDown) {
    if (!isDown) return false;
    handleJumpSkisWall = 0;
    RemoveSpeedSlow();
    // Must be cleared before SetFallingAfterAction, which does not start a fall while isDown is
    // set.
    isDown = false;
    if (fl::GameObject* body = myCollider.Get()) {
        fl::Transform& t = body->transform();
        t.SetLocalScale({t.localScale().x, originScaleY, t.localScale().z});
        t.SetLocalPosition({t.localPosition().x, originPointY, t.localPosition().z});
    }
    return SetFallingAfterAction(addFore, checkDown);
}

// Called after a roll or a lane change, when the runner may have left the edge of something.
// During a flight, an unfinished jump, the balloon scene or the bonus effect it does nothing, as
// the height is then controlled elsewhere.
bool HeroControllerScript::SetFallingAfterAction(bool addFore, bool checkDown) {
    if (MC::statusGame == StatusGame::flyScene || MC::statusGame == StatusGame::bonusEffect) return false;
    if (AnyFlight() || !doneJumpHero) return false;
    SetRigibodyNormal();
    if (addFore) AddForceHero(7);
    // A caller passing checkDown as false, as JumpHero does through ResetDown, gets the body reset
    // without a falling animation.
    if (!checkDown || CheckNearGround(5.5f) || isDown) return false;
    checkFalling = true;
    SetAniFalling();
    return true;
}

void HeroControllerScript::HandleOnTerrain() {
    // The flags are read before they are cleared below, so running on from one piece of ground to
    // the next plays no landing sound.
    if (checkFalling || mesStartJump) MC::PlayAudioClipFree(audioLand, false);  // down from the air
    oldPointBefore = {moveLeftRight * static_cast<float>(numberLaneOld), transform().position().y, 0};
    mesStartJump = false;
    doneJumpHero = true;
    checkFalling = false;
    ResetCameraFollow();
    statusHero = StatusHero::run;
}

}  // namespace game
