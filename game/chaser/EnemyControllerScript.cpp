// The chaser's restart, replay of the runner's steps, near/far approach, clips and end-of-run
// reaction.
#include "game/chaser/EnemyControllerScript.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/ModulesController.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/Motion.h"

namespace game {

using MC = ModulesController;

namespace {

// Moves the chaser from a delayed copy of the runner. FixedUpdate queues the runner's position and
// status and turns the oldest entry into a target; Update then eases x and y toward it, while z
// belongs to the near/far approach and to the snap in SetNearFarPoint. ReStart prepares a run: it
// sizes the queues, finds the runner and measures the offset that the replay subtracts. The clip
// to play travels in mesRunAniNow, which both the replay and CallAniNew write.
constexpr int kFar = 2, kNear = 1;

}  // namespace

// The over and stop states still count as live, so Update can play the end-of-run reaction after
// the run has ended.
bool EnemyControllerScript::Live() {
    const StatusGame s = MC::statusGame;
    return fl::Time::timeScale() != 0 && s != StatusGame::menu && s != StatusGame::start &&
           s != StatusGame::pause;
}

void EnemyControllerScript::Start() {
    CallAniNew(aniIdleStart, StatusHero::idle, true, 1);
}

// ---- Run flow ----

void EnemyControllerScript::ReStart(bool firstStart) {
    overGame = false;
    // Emptying both queues drops the last run's steps. They are pushed and popped together, so one
    // size test in FixedUpdate serves for both.
    stepHero.Reset(static_cast<size_t>(std::max(timeDelayFollow, 1)));
    aniHero.Reset(static_cast<size_t>(std::max(timeDelayFollow, 1)));
    // The snap comes before the offset is measured, because detalPoint must describe the gap from
    // his restart place and not from where the last run left him.
    SetNearFarPoint(true);
    fl::GameObject* runner = MC::mainCharacter.Get();
    myHero = HeroControllerScript::Main();
    if (runner) detalPoint = runner->transform().position() - transform().position();
    if (!firstStart) CallAniNew(aniRun, StatusHero::run, true, 1, MC::moreSpeedAni, MC::maxSpeedAni);
}

void EnemyControllerScript::SetNearFarPoint(bool newPointX) {
    const fl::Vec3 current = transform().position();
    const fl::GameObject* runner = MC::mainCharacter.Get();
    const fl::Vec3 p{newPointX ? pointX : current.x, runner ? runner->transform().position().y : current.y,
                     MC::distanceEnemy < kFar ? pointZNear : pointZFar};
    transform().SetPosition(p);
    // The follow target moves with him; otherwise Follow would pull him back to the old target
    // until the queue has filled again.
    pointNewEnemy = p;
    // A snap is final: an approach toward an older distance must not drag him off again.
    mesMoveNearFar = false;
    if (MC::distanceEnemy > kNear)
        HideMesh();
    else
        ShowMesh();
}

void EnemyControllerScript::ShowMesh() {
    if (MC::useBonus) return;  // the bonus road keeps him out of sight
    // Only the children are switched. The object that carries this component is left alone.
    for (const auto& child : gameObject().children()) child->SetActive(true);
}

void EnemyControllerScript::HideMesh() {
    for (const auto& child : gameObject().children()) child->SetActive(false);
}

fl::Vec3 EnemyControllerScript::GetPointNear() const {
    return {pointX, transform().position().y, pointZNear};
}

// ---- Replay: every fixed step ----

void EnemyControllerScript::FixedUpdate() {
    if (!Live()) return;
    const HeroControllerScript* hero = myHero.Get();
    if (!hero) return;
    stepHero.Push(hero->transform().position());
    aniHero.Push(hero->statusHero);
    // With a delay of 10, nothing is replayed for nine steps. The tenth push makes the size 10, so
    // the first entry is used and removed, and from then on he acts on what the runner did nine
    // steps earlier. A delay of 0 or 1 uses the entry just pushed.
    if (stepHero.size() < static_cast<size_t>(std::max(timeDelayFollow, 0))) return;
    const fl::Vec3 p = stepHero.Front();
    // At game over he lines up with the lane the runner was in, not with his offset beside it.
    pointNewEnemy.x = MC::statusGame == StatusGame::over ? hero->oldPointBefore.x : p.x - detalPoint.x;
    pointNewEnemy.y = p.y - detalPoint.y;
    pointNewEnemy.z = transform().position().z;
    mesRunAniNow = aniHero.Front();
    stepHero.PopFront();
    aniHero.PopFront();
}

// ---- Every frame ----

void EnemyControllerScript::Update() {
    if (!Live()) return;
    ReactToEndOfRun();
    // Distance 0 starts no approach and is not remembered, so going from 1 to 0 and back to 1
    // leaves him where he is, while 1 to 2 sends him back.
    if (MC::distanceEnemy != oldDistanceEnemy && MC::distanceEnemy != 0) {
        oldDistanceEnemy = MC::distanceEnemy;
        MoveNearFarFollow();
    }
    RunMoveNearFarFollow();
    Follow();
    // Comparing with the last played status starts a clip once per change. Outside play the old
    // value is kept, so a change still waiting is picked up when play resumes.
    if (mesRunAniNow != mesRunAniOld && MC::statusGame == StatusGame::play) {
        PlayAnimation();
        mesRunAniOld = mesRunAniNow;
    }
    ReturnRunBasic();
}

void EnemyControllerScript::ReactToEndOfRun() {
    // overGame lets the reaction play once per run; ReStart clears it.
    if (overGame || (MC::statusGame != StatusGame::over && MC::statusGame != StatusGame::stop)) return;
    const HeroControllerScript* hero = myHero.Get();
    if (!hero) return;
    switch (hero->statusHero) {
        case StatusHero::fallC:
            CallAniNew(aniAttack, StatusHero::fallC, false, 1);
            break;
        case StatusHero::fallB:
        case StatusHero::fallA:
            CallAniNew(aniStan, hero->statusHero, false, 1);
            break;
        default:
            return;  // the crash has not reached the runner's state yet
    }
    overGame = true;
}

void EnemyControllerScript::Follow() {
    // The factor is the share of the remaining gap closed this frame: 0.4 at 0.02 s, and all of it
    // from 0.05 s up. Without the clamp a long frame would carry him past the target.
    const float k = std::clamp(fl::Time::deltaTime() * 20.0f, 0.0f, 1.0f);
    const fl::Vec3 position = transform().position();
    const fl::Vec3 target{pointNewEnemy.x, pointNewEnemy.y, position.z};
    transform().SetPosition(position + (target - position) * k);
}

// ---- Near/far approach ----

void EnemyControllerScript::MoveNearFarFollow() {
    // The speed is fixed when the approach starts: with the class defaults, 0.78 * 15 = 11.7 units
    // per second. A later change of speedGame does not affect an approach under way.
    speedMove = MC::speedGame * static_cast<float>(speedMoveNearFar);
    if (oldDistanceEnemy == kFar) {
        if (playAudio) MC::PlayAudioClipFree(MC::audioPoFar, false);
        pointFinalMove = pointZFar;
        sightCheckMove = -1;
    } else if (oldDistanceEnemy == kNear) {
        if (playAudio) MC::PlayAudioClipFree(MC::audioPoNear, false);
        pointFinalMove = pointZNear;
        sightCheckMove = 1;
        ShowMesh();  // shown before he runs up
    }
    mesMoveNearFar = true;
}

void EnemyControllerScript::RunMoveNearFarFollow() {
    if (!mesMoveNearFar) return;
    const fl::Vec3 position = transform().position();
    const fl::Vec3 moved =
        MoveTowards(position, {position.x, position.y, pointFinalMove}, speedMove * fl::Time::deltaTime());
    transform().SetPosition(moved);
    // The sign makes one test serve both directions. Heading back to -20 from -12, (-20 + 12) * -1
    // = 8 is positive, so he goes on; at -20 the product is 0 and the approach ends.
    if ((pointFinalMove - moved.z) * static_cast<float>(sightCheckMove) > 0) return;
    mesMoveNearFar = false;
    if (oldDistanceEnemy == kFar) HideMesh();  // hidden only once he is out of sight
}

// ---- Clips ----

void EnemyControllerScript::CallAniNew(const Clip& aniClip, StatusHero typeAni, bool loopAni, float speedMore,
                                       float speedAdd, float maxSpeed) {
    fl::Animation* player = aniEnemy.Get();
    if (!player || !aniClip) return;
    fl::AnimationState* state = player->StateOf(aniClip);
    if (!state) return;
    // The status is recorded only after the player, clip and state are found, so a call that
    // cannot play leaves it unchanged.
    mesRunAniNow = typeAni;
    float speed = numEditSpeed * speedMore + speedAdd;
    // A cap of -1 means none. A base of 0.75 plus 1.2 gives 1.95, which a cap of 1.75 holds at
    // 1.75.
    if (maxSpeed != -1 && speed > maxSpeed) speed = maxSpeed;
    state->speed = speed;
    // Rewinding lets a clip that has already run, or is still running, start again from its
    // beginning.
    state->time = 0;
    state->wrapMode = loopAni ? fl::WrapMode::Loop : fl::WrapMode::Once;
    player->Play(aniClip->name);
}

float EnemyControllerScript::CallAniMenu(const Clip& aniClip, float speedAni) {
    fl::Animation* player = aniEnemy.Get();
    if (!player || !aniClip || speedAni == 0) return 0;
    fl::AnimationState* state = player->StateOf(aniClip);
    if (!state) return 0;
    state->speed = speedAni;
    player->Play(aniClip->name);
    return aniClip->length / speedAni;
}

// Any status other than these three leaves the current clip running.
void EnemyControllerScript::PlayAnimation() {
    switch (mesRunAniNow) {
        case StatusHero::run:
            return CallAniNew(aniRun, StatusHero::run, true, 1, MC::moreSpeedAni, MC::maxSpeedAni);
        case StatusHero::jump:
            return CallAniNew(aniJump, StatusHero::jump, false, 1);
        case StatusHero::fall:
            return CallAniNew(aniFall, StatusHero::fall, false, 1);
        default:
            return;
    }
}

// Replays the clip of the current status once nothing is playing, which need not be the run clip.
// A finished fall is not repeated, and at game over the reaction is left as the last clip.
void EnemyControllerScript::ReturnRunBasic() {
    if (MC::statusGame == StatusGame::over) return;
    const fl::Animation* player = aniEnemy.Get();
    if ((!player || !player->IsPlaying()) && mesRunAniNow != StatusHero::fall) PlayAnimation();
}

}  // namespace game
