// The two pick-ups that take the runner out of the run for a while: the hot-air balloon (climb,
// cruise while the city below is swapped, fall and land on the new one) and the bonus road (launch
// into a screen effect, transfer onto the bonus track, its reward boxes, and the drop back onto a new
// normal scene). Both strip the flights (the bonus road every power-up), send the chaser away and
// move the camera.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/CameraControllerScript.h"
#include "game/camera/ChangeHeightFog.h"
#include "game/core/ModulesController.h"
#include "game/items/HighItemsControllerManager.h"
#include "game/items/ItemInformationHolder.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/Motion.h"
#include "game/runner/RunnerHooks.h"
#include "game/runner/ShadowFixed.h"
#include "game/track/TerrainController.h"

namespace game {

using MC = ModulesController;
using K = TypeAniRun;

namespace {

constexpr const char* kEffectShown = "BGEffectBonusRoadShow";
constexpr float kBalloonFallFollow = 0.05f;  // the camera's smoothing time while the balloon falls

void OpenEffect() {
    fl::GameObject* panel = MC::panelBGEffectBonus.Get();
    if (!panel) return;
    panel->SetActive(true);
    if (fl::Animator* animator = panel->GetComponent<fl::Animator>()) animator->SetTrigger("TriOpen");
}

void CloseEffect() {
    fl::GameObject* panel = MC::panelBGEffectBonus.Get();
    if (!panel) return;
    if (fl::Animator* animator = panel->GetComponent<fl::Animator>())
        animator->SetTrigger("TriClose");
    else
        panel->SetActive(false);  // nothing would ever close it
}

// The effect covers the screen; a scene without it (or without its animator) has nothing to wait for.
bool EffectCovers() {
    fl::GameObject* panel = MC::panelBGEffectBonus.Get();
    if (!panel || !panel->activeInHierarchy()) return true;
    fl::Animator* animator = panel->GetComponent<fl::Animator>();
    return !animator || animator->IsInState(0, kEffectShown);
}

void PlayLoopAtCamera(const fl::AssetRef<fl::AudioClip>& clip) {
    if (auto* cam = HeroControllerScript::Camera()) MC::PlayAudioClipLoop(clip, cam->gameObject());
}

void NewSceneBelow() {
    if (TerrainController* track = TerrainController::Main()) track->SetNewScene(-1);
}

}  // namespace

// ---- Balloon ----

void HeroControllerScript::TakeBalloon(fl::GameObject& item) {
    transform().SetPosition(item.transform().position());
    DestroyBalloon();  // a second balloon replaces the one carried
    fl::World& world = fl::World::Current();
    fl::GameObject* copy = world.Instantiate(item);
    if (copy) {
        copy->transform().SetPosition(item.transform().position());
        copy->transform().SetRotation(item.transform().rotation());
        copy->transform().SetParent(&transform(), true);
        // The carried copy is scenery: no trigger to touch again, no roll or removal of its own.
        if (auto* trigger = copy->GetComponent<fl::Collider>()) trigger->SetEnabled(false);
        if (auto* holder = copy->GetComponent<ItemInformationHolder>()) world.DestroyImmediate(holder);
        copy->SetActive(true);
        myHotAirBalloon = copy;
    }
    if (auto* holder = item.GetComponent<ItemInformationHolder>()) holder->ResetItem();
    const float x = item.transform().position().x;
    item.SetActive(false);
    RunFunctionItem(TypeItems::balloon, x, false);
}

void HeroControllerScript::SetAniAddBalloon() {
    RemoveProgress(TypeItems::jetpack);
    RemoveProgress(TypeItems::hoverbike);
    HideSkisForFlight();
    MC::useCable = false;
    MC::RemoveModelUseItem(transform(), "Cable");
    MC::useRocket = false;
    MC::RemoveModelUseItem(transform(), "Rocket");
    MC::useJumper = false;
    SetAniAfterFall();
    CallAniNew(aniMoveUp, K::balloonUp, false, 1);
}

void HeroControllerScript::FlyBalloon() {
    checkFalling = false;
    if (auto* cam = Camera()) cam->timeFollow = cam->originTimeFollow;
    speedFlying = numSpeedAct * speedBalloonFly;
    fl::Rigidbody* body = Body();
    SetKinematic(body, true);
    SetGravityAndInterpolation(body, false);
    RemoveForceHero(false);
    mesFlyBalloon = true;
    ChangeHeightFog::Switch(true);
    runTimeFlying = 0;
}

void HeroControllerScript::RunFlyBalloon() {
    if (!mesFlyBalloon) return;
    const float dt = fl::Time::deltaTime();
    const fl::Vec3 p = transform().position();
    const fl::Vec3 next = MoveTowards(p, {p.x, balloonHeight, 0}, speedFlying * dt);
    transform().SetPosition(next);
    if (balloonHeight - next.y <= 0) {
        if (!isFlying) {
            isFlying = true;
            NewSceneBelow();
        }
        runTimeFlying += dt;
        if (runTimeFlying >= timeFlying) SetFallBalloon();
        return;
    }
    if (auto* cam = Camera()) cam->LowerPitch(70.0f * dt);
}

void HeroControllerScript::SetFallBalloon() {
    RemoveSpeedSlow();
    checkFalling = true;
    isFlying = false;
    mesFlyBalloon = false;
    SetRigibodyNormal();
    // The fall is fast: a camera smoothing as usual drops behind and loses the runner below the
    // screen's edge, on a wide screen most of all.
    if (auto* cam = Camera()) {
        cam->ResetDeltaPoint();
        cam->timeFollow = kBalloonFallFollow;
    }
}

void HeroControllerScript::LandBalloon(fl::GameObject* touched) {
    HandleOnTerrain();
    CallAniNew(aniMoveDown, K::balloonDown, false, 1);
    if (auto* cam = Camera()) cam->ResetTimeFollow();
    if (fl::GameObject* balloon = myHotAirBalloon.Get()) {
        // It stays behind with the street the runner landed on, and goes a little later. The destroy
        // is the world's own, so a crash cancelling the runner's delayed calls cannot leave it on a
        // pooled piece for ever.
        balloon->transform().SetParent(touched ? &touched->transform() : nullptr, true);
        // Let go, it floats up: the street carries it back over the camera, not through it.
        balloon->transform().Translate({0, 8, 0});
        fl::World::Current().Destroy(balloon, 3.0f);
    }
    ChangeHeightFog::Switch(false);
}

void HeroControllerScript::DestroyBalloon() {
    if (fl::GameObject* balloon = myHotAirBalloon.Get()) fl::World::Current().Destroy(balloon);
    myHotAirBalloon.Reset();
}

// ---- Bonus road ----

void HeroControllerScript::SetAniAddBonus() {
    for (TypeItems kind : {TypeItems::hoverboard, TypeItems::sneaker, TypeItems::magnet, TypeItems::xpoint,
                           TypeItems::jetpack, TypeItems::hoverbike})
        RemoveProgress(kind);
    if (MC::useSkis) RemoveSkisItem(false);
    if (MC::usePower) RemovePowerItem();
    if (MC::useMagnet) RemoveMagnetItem(false);
    if (MC::useXPoint) RemoveXPointItem();
    if (MC::useCable) RemoveCableItem(false);
    if (MC::useRocket) RemoveRocketItem(false);
    typeAniRun = K::runNormal;
    CallAniNew(aniRunBonus, K::runBonus, false, 1);
}

void HeroControllerScript::SetRunnerShown(bool shown) {
    if (auto* shadow = gameObject().GetComponent<ShadowFixed>()) shadow->SetActiveShadow(shown);
    if (!shown) {
        hiddenForBonus_.clear();
        for (const auto& child : gameObject().children())
            if (child->activeSelf()) {
                child->SetActive(false);
                hiddenForBonus_.emplace_back(child.get());
            }
        return;
    }
    // Only what the transfer hid comes back: a board put away for a flight stays away.
    for (auto& ref : hiddenForBonus_)
        if (fl::GameObject* child = ref.Get()) child->SetActive(true);
    hiddenForBonus_.clear();
}

bool HeroControllerScript::HoldForBonusRoad() {
    if (!MC::startBonusRoad) {
        if (!hideMeshBonus && EffectCovers()) {
            hideMeshBonus = true;
            SetRunnerShown(false);
            numberLaneOld = numberLaneNew = 0;
            const fl::Vec3 p{0, transform().position().y, 0};
            transform().SetPosition(p);
            oldPointBefore = p;
            if (RunnerHooks::chaserHidden) RunnerHooks::chaserHidden();
            if (TerrainController* track = TerrainController::Main()) track->SetBonusScene();
            if (auto* cam = Camera()) cam->SetPointAngle({0, 19.5f, -5.5f}, {25, 0, 0}, MC::timeShowChest, 1);
            PlayLoopAtCamera(MC::audioRoadBonus);
            CloseEffect();
        }
        transform().SetPosition({transform().position().x, jumpBonusHeight, 0});
        return true;
    }
    MC::startBonusRoad = false;
    MC::statusGame = StatusGame::play;
    mesStartMove = false;
    doneMoveLeftRight = true;
    mesStartBack = false;
    doneBackHero = true;
    hideMeshBonus = false;
    SetRunnerShown(true);
    SetAniFalling();
    if (auto* cam = Camera()) cam->timeFollow = cam->originTimeFollow;
    return false;
}

void HeroControllerScript::RewardBox() {
    if (!MC::useBonus) return;  // a box off the bonus road is taken but gives nothing
    MC::PlayAudioClipFree(MC::audioEatBonusBox, false);
    static constexpr int kAmount[] = {0, 15, 15, 10, 7};  // keys, hoverboards, head starts, score boosters
    const int index = fl::Random::Range(1, 5);
    if (RunnerHooks::bonusEarned) RunnerHooks::bonusEarned(index, "", kAmount[index]);
    SetDownBonusRoad(2);
}

void HeroControllerScript::SetDownBonusRoad(int typeAni) {
    if (MC::statusGame == StatusGame::bonusEffect) return;  // an ending already runs
    overBonusRoad = true;
    MC::statusGame = StatusGame::bonusEffect;
    switch (typeAni) {
        case 1:
            CallAniNew(aniDieBack, K::dieBack, false, 1);
            break;
        case 2:
            CallAniNew(aniIdleMenu, K::idleMenu, true, 1, 0, 1);
            break;
        default:
            SetAniFalling();
            break;
    }
    OpenEffect();
    Invoke(&HeroControllerScript::CheckEffectBonusDone, 0.1f);
}

void HeroControllerScript::CheckEffectBonusDone() {
    if (!EffectCovers()) {
        Invoke(&HeroControllerScript::CheckEffectBonusDone, 0.1f);
        return;
    }
    RemoveSpeedSlow();
    MC::useBonus = false;
    MC::SetAllowHoverbike(true);
    numberLaneOld = numberLaneNew = 0;
    const fl::Vec3 p{0, jumpCableHeight, 0};
    transform().SetPosition(p);
    oldPointBefore = p;
    mesStartMove = false;
    doneMoveLeftRight = true;
    mesStartJump = false;
    mesStartBack = false;
    doneBackHero = true;
    doneJumpHero = false;
    checkFalling = true;
    SetAniFalling();
    SetRigibodyNormal();
    AddForceHero(7);
    if (MC::distanceEnemy <= 1) {
        if (RunnerHooks::chaserShown) RunnerHooks::chaserShown();
        Invoke(&HeroControllerScript::UpdateFarEnemy, static_cast<float>(MC::timeFarEnemy));
    }
    // The runner was put high over the street while the effect covers the screen: the camera cuts
    // there too instead of sweeping up after it.
    if (auto* cam = Camera()) {
        cam->ResetTimeFollow();
        cam->CutToFollowed();
    }
    NewSceneBelow();
    MC::runAffterDownBonus = true;
    PlayLoopAtCamera(MC::audioBackgrond);
    CloseEffect();
    MC::statusGame = StatusGame::play;
    overBonusRoad = false;
}

}  // namespace game
