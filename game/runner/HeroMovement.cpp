// Lane changes and the buffered swipe: a swipe that arrives while the runner is busy is kept and
// replayed when the current action ends.
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/camera/CameraControllerScript.h"
#include "game/core/ModulesController.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/Motion.h"

namespace game {

using MC = ModulesController;

namespace {

bool AnyFlight() {
    return MC::useJumper || MC::useRocket || MC::useCable;
}

// An outward move from an outer lane is refused during the tutorial, the bonus road and flights.
bool OuterLaneLocked() {
    return MC::gameGuide == "YES" || MC::useBonus || AnyFlight();
}

}  // namespace

void HeroControllerScript::MoveLeft(bool checkMoreMove) {
    if (MC::statusGame != StatusGame::play) return;
    if (!doneBackHero || !doneMoveLeftRight) {
        if (checkMoreMove) addMoreMove = 1;
        return;
    }
    if (numberLaneOld < 0 && OuterLaneLocked()) return;
    AdvanceGuide(0);
    MC::PlayAudioClipFree(MC::audioSwipeMove, false);
    MoveHero(true);
    if ((!doneJumpHero && !AnyFlight()) || checkFalling) return;
    PlayLaneClip(true);
}

void HeroControllerScript::MoveRight(bool checkMoreMove) {
    if (MC::statusGame != StatusGame::play) return;
    if (!doneBackHero || !doneMoveLeftRight) {
        if (checkMoreMove) addMoreMove = 2;
        return;
    }
    if (numberLaneOld > 0 && OuterLaneLocked()) return;
    AdvanceGuide(1);
    MC::PlayAudioClipFree(MC::audioSwipeMove, false);
    MoveHero(false);
    if ((!doneJumpHero && !AnyFlight()) || checkFalling) return;
    PlayLaneClip(false);
}

void HeroControllerScript::MoveHero(bool moveLeft) {
    if (handleJumpSkisWall != 0) {
        numberLaneNew = numberLaneOld;
        // No move into the wall being ridden.
        if ((moveLeft && handleJumpSkisWall == 1) || (!moveLeft && handleJumpSkisWall == 2)) return;
    }
    ResetDown(false, false);
    speedMove = numSpeedAct * speedMoveLeftRight;
    if (auto* cam = Camera()) cam->timeFollow = cam->originTimeFollow;
    const fl::Vec3 p = transform().position();
    oldPointBefore = {moveLeftRight * static_cast<float>(numberLaneOld), p.y, 0};
    mesStartMove = true;
    doneMoveLeftRight = false;
    stopMoveLeftRight = false;
    numberLaneNew = numberLaneOld + (moveLeft ? -1 : 1);
    sightCheckMove = numberLaneNew < numberLaneOld ? -1 : 1;
    addMoreMove = 0;
}

void HeroControllerScript::RunMoveHero() {
    if (MC::statusGame == StatusGame::flyScene || MC::statusGame == StatusGame::bonusEffect)
        mesStartMove = false;
    if (stopMoveLeftRight || !mesStartMove) return;
    const fl::Vec3 p = transform().position();
    const fl::Vec3 target{moveLeftRight * static_cast<float>(numberLaneNew), p.y, 0};
    const fl::Vec3 next = MoveTowards(p, target, speedMove * fl::Time::deltaTime());
    transform().SetPosition(next);
    if ((target.x - next.x) * static_cast<float>(sightCheckMove) <= 0) SetDoneMoveLeftRight();
}

void HeroControllerScript::SetDoneMoveLeftRight() {
    handleJumpSkisWall = 0;
    RemoveSpeedSlow();
    mesStartMove = false;
    doneMoveLeftRight = true;
    const fl::Vec3 p = transform().position();
    const fl::Vec3 lane{moveLeftRight * static_cast<float>(numberLaneNew), p.y, 0};
    transform().SetPosition(lane);
    numberLaneOld = numberLaneNew;
    oldPointBefore = lane;
    SetFallingAfterAction(true, true);
    AutoControlLast();
}

void HeroControllerScript::AutoControlLast() {
    if (MC::statusGame != StatusGame::play) return;
    // The buffer is cleared by the action that succeeds, not here: an outward move kept at an
    // outer lane waits for a later action.
    switch (addMoreMove) {
        case 1:
            if (numberLaneOld != -1) MoveLeft(true);
            break;
        case 2:
            if (numberLaneOld != 1) MoveRight(true);
            break;
        case 3:
            MoveUp(true);
            break;
        case 4:
            MoveDown(true);
            break;
        default:
            break;
    }
}

}  // namespace game
