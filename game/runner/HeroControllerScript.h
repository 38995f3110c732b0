// The runner: one component on the player's character. The runner never moves forward (the track
// streams toward it); it changes lanes along x, jumps and flies along y, rolls, falls under
// gravity and lands. Contacts with the track decide landings, stumbles and crashes; clips follow
// every action. The sources are split by concern: HeroControllerScript.cpp (life cycle, driver,
// restart), HeroMovement.cpp (lanes, buffered swipes), HeroJump.cpp (jump, roll, fall, landing),
// HeroBody.cpp (body modes and ground/ceiling rays), HeroGuide.cpp (tutorial steps),
// HeroContacts.cpp (contacts, stumbles, crashes), HeroClips.cpp (clip choice), HeroPickUps.cpp
// (touched pick-ups, the hoverboard, lane snapping), HeroPowerUps.cpp (power-up effects and ends) and
// HeroBalloonBonus.cpp (the balloon ride and the bonus road).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "game/core/ModulesController.h"
#include "game/runner/RunnerTypes.h"

namespace fl {
class Rigidbody;
class Collider;
struct Collision;
}  // namespace fl

namespace game {

class CameraControllerScript;

using Clip = fl::AssetRef<fl::AnimationClip>;
using ClipList = std::vector<Clip>;

class HeroControllerScript : public fl::Component {
  public:
    // ---- Tuning (set on the character template) ----
    float moveLeftRight = 5;       // lane width
    float speedMoveLeftRight = 1;  // lane-change speed factor
    float numSpeedAct = 2;         // multiplies every movement speed of this character
    float jumpNormalHeight = 5, speedJumpNormal = 1;
    float jumpPowerHeight = 7, speedJumpPower = 1;
    float jumpRocketHeight = 20, speedJumpRocket = 1;
    float jumpJumperHeight = 20, speedJumpJumper = 1;
    float jumpCableHeight = 20, speedJumpCable = 1;
    float jumpBonusHeight = 10, speedJumpBonus = 1;
    float timeFallJumper = 2, timeFallPower = 0.3f, timeFallNormal = 0.2f;  // hang times at the top
    float speedMoveBack = 1;                                                // stumble-back speed factor
    fl::Ref<fl::GameObject> pointCheckRay;  // origin of the ground and ceiling rays
    fl::Ref<fl::GameObject> myCollider;     // body collider object; scaled to roll
    float originScaleY = 1, originScaleX = 1, originPointY = 0.5f;

    // ---- Movement state ----
    StatusHero statusHero = StatusHero::run;
    int onlyShowMenu = 0;  // > 0: a display copy for a menu page
    int numberLaneOld = 0, numberLaneNew = 0;
    fl::Vec3 oldPointBefore{0, 0, 0};  // position of the lane the runner came from
    bool mesStartMove = false, doneMoveLeftRight = true, stopMoveLeftRight = false;
    float speedMove = 1;
    int sightCheckMove = 1;
    bool mesStartJump = false, doneJumpHero = true;
    float speedJump = 1, maxHeightJump = 100, timeBeginJump = 1, timeLerpJump = 100;
    float countTimeFallNormal = 0, countTimeFallPower = 0, countTimeFallJumper = 0;
    bool checkFalling = false, isDown = false;
    int addMoreMove = 0;         // buffered swipe: 0 none, 1 left, 2 right, 3 up, 4 down
    int handleJumpSkisWall = 0;  // hoverboard wall ride: 0 none, 1 left wall, 2 right wall
    bool mesStartBack = false, doneBackHero = true;
    float speedBack = 1;
    int sightCheckBack = 1;
    bool overBonusRoad = false, hideMeshBonus = false;

    // ---- Balloon ride ----
    float balloonHeight = 100;   // y of the cruising height
    float speedBalloonFly = 1;   // climb speed factor
    float speedFlying = 1;       // climb speed of the running ride, units per second
    float timeFlying = 0;        // seconds at cruising height before the fall (set by the character)
    float runTimeFlying = 0;
    bool isFlying = false, mesFlyBalloon = false;

    // ---- Contacts ----
    TypeCollider typeCollider = TypeCollider::top;
    uint64_t checkEnterExitCol = 0;  // identity of the object stood on; only its contact end starts a fall
    std::vector<fl::Ref<fl::Collider>> listCollCheck;

    // ---- Clips ----
    fl::Ref<fl::Animation> aniHero;
    float numSpeedAni = 3;
    TypeAniRun mesAniRunNow = TypeAniRun::runNormal;
    TypeAniRun typeAniRun = TypeAniRun::runNormal;
    Clip aniRunNormal, aniRunMagnet, aniRunSkis, aniRunSkisMagnet, aniRunRocket, aniRunRocketMagnet,
        aniRunJumper, aniRunCable, aniRunCableMagnet, aniRunBonus;
    Clip aniLeftNormal, aniRightNormal, aniLeftMagnet, aniRightMagnet, aniLeftRocket, aniRightRocket,
        aniLeftRocketMagnet, aniRightRocketMagnet, aniLeftSkis, aniRightSkis, aniLeftSkisMagnet,
        aniRightSkisMagnet, aniLeftSkisWall, aniRightSkisWall, aniLeftSkisWallMagnet, aniRightSkisWallMagnet;
    Clip aniFallNormal, aniFallMagnet, aniFallSkis, aniFallSkisMagnet, aniFallRocket, aniFallJumper,
        aniFallCable;
    Clip aniDieFront, aniDieBack, aniDieBackScene, aniDieCatch;
    Clip aniIdleMenu, aniActionMenu, aniOhNoMenu, aniSideLeft, aniSideRight, aniCallSkis;
    Clip aniMoveUp, aniMoveDown, aniDriver;  // the balloon: climb, descent, ride
    ClipList aniJumpNormal, aniJumpPower, aniJumpMagnet, aniJumpMagnetPower, aniJumpSkis, aniJumpSkisPower,
        aniJumpSkisMagnet, aniJumpSkisMagnetPower;
    ClipList aniDownNormal, aniDownMagnet, aniDownSkis, aniDownSkisMagnet;
    ClipList aniLeftCable, aniRightCable, aniLeftCableMagnet, aniRightCableMagnet;

    // ---- Power-ups ----
    fl::AssetRef<fl::GameObject> mySkis;  // this character's hoverboard model template
    fl::Ref<fl::GameObject> skisNow;      // the board under the runner's feet
    fl::Ref<fl::GameObject> skisHide;     // the board hidden while a flight runs
    fl::Ref<fl::GameObject> itemCamera;   // the gate the camera looks at during a gate fly-by
    fl::Ref<fl::GameObject> myHotAirBalloon;
    std::string valueChallenge;  // letter of the last challenge token touched
    int indexChallenge = -1;     // its place in the challenge word

    // ---- Menu presentation and catalogue data ----
    std::vector<fl::Ref<fl::GameObject>> listObjectHide;  // menu decorations hidden for play
    fl::Ref<fl::GameObject> pointShowHero;                // where the intro walk starts
    std::string idHero = "001", codeBody = "001";
    int costHero = 10000;
    int noteHero = 0;                       // the character's profile among the hero page's texts
    fl::AssetRef<fl::ui::Sprite> iconSale;  // sale badge on the hero page; none: no badge
    // Display models of the result pages: stunned after a run, cheering or slumped after a race.
    fl::AssetRef<fl::GameObject> modelIdelStun, modelIdelWin, modelIdelLose;
    // Moments with their own sound: landing from a jump or a fall, the officer's catch, the score
    // booster taken at a run's start.
    fl::AssetRef<fl::AudioClip> audioLand, audioCaught, audioScoreBooster;
    // The crash's jolt at the highest effect level (scaled down at the lower ones, none at the lowest).
    float crashShake = 0.35f, crashShakeTime = 0.4f, crashHitStop = 0.12f;

    template <class V>
    void Visit(V& v);

    // ---- Hooks ----
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const fl::Collision& collision) override;
    void OnCollisionExit(const fl::Collision& collision) override;
    void OnTriggerEnter(fl::Collider& other) override;

    // ---- Commands (swipes, the autopilot) ----
    void MoveLeft(bool checkMoreMove);
    void MoveRight(bool checkMoreMove);
    void MoveUp(bool checkMoreMove);
    void MoveDown(bool checkMoreMove);

    // ---- Run flow ----
    void ReStart();
    void ResetStatus();
    void SetupShowMenu(int indexValue);
    float GetGroundNear() const;
    float CallAniMenu(const Clip& aniClip, float speedAni, bool loopAni);

    // ---- Movement operations used by contacts and power-ups ----
    void MoveHero(bool moveLeft);
    void RunMoveHero();
    void SetDoneMoveLeftRight();
    void AutoControlLast();
    void JumpHero();
    void RunJumpHero();
    void SetFallJumpHero();
    bool ResetDown(bool addFore, bool checkDown);
    bool SetFallingAfterAction(bool addFore, bool checkDown);
    void HandleOnTerrain();
    bool CheckAniAllowJump() const;
    bool CheckAniAllowDown() const;

    // ---- Power-ups ----
    // The effect of one pick-up; `pointXItems` is the item's x, `useBuy` true when spent from the stock.
    void RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy);
    void UseSkis();
    void RebornSkis();  // the board takes the crash
    bool CheckAniAllowSkis() const;
    void RemoveSkisItem(bool setAni);
    void RemovePowerItem();
    void RemoveMagnetItem(bool setAni);
    void RemoveRocketItem(bool setAni);
    void RemoveJumperItem(bool setAni);
    void RemoveCableItem(bool setAni);
    void RemoveXPointItem();
    void RemoveProgress(TypeItems codeItem);
    void ResetItemUse();
    void SetLaneFollowItem(float pointItems);
    void CreateEffectItemFly(float speedMore);
    void RemoveEffectItemFly();
    void UpdateXPoint();
    void AudoHideChallenge();
    void SetAniAddMagnet();
    void SetAniAddRocket();
    void SetAniAddCable();
    void SetAniAddJumper();
    void SetAniRemoveMagnet();
    void SetAniRemoveSkis();
    void SetAniRemoveJumperRocketCable();

    // ---- Balloon ride and bonus road ----
    void SetAniAddBalloon();
    void SetAniAddBonus();
    void FlyBalloon();
    void RunFlyBalloon();
    void SetFallBalloon();
    void DestroyBalloon();
    // Ends the bonus road: 0 the runner dropped off it, 1 a crash, 2 a reward box.
    void SetDownBonusRoad(int typeAni);
    void CheckEffectBonusDone();

    // ---- Body modes and rays ----
    void SetRigibodyNormal();
    void RemoveForceHero(bool sleep);
    void AddForceHero(float value);
    bool CheckNearGround(float heightCheck) const;
    void CheckCeintBlock();
    // Height of the first hit straight up from the ray point; false when nothing is above.
    bool CeilingHeight(float& hitY) const;
    // Keeps the feet on a ramp's slope as it slides under the runner (each physics step).
    void RideSlope();
    void StopFallAtGround();

    // ---- Tutorial ----
    // Advances the guide when it stands at `stepOnEntry` (0 left, 1 right, 2 jump, 3 roll,
    // 4 hoverboard start, 5 head start).
    void AdvanceGuide(int stepOnEntry);
    void EndGuide();
    void RemoveGuide();

    // ---- Contacts, stumbles and crashes ----
    void ColliderWithBarrier(int typeDie);
    void ColliderObjectSlowSpeed();
    void RemoveSpeedSlow();
    void UpdateFarEnemy();
    void BackHero(float timeMore);
    void HandleBackHero(float timeMore);
    void RunBackHero();
    void SetDoneBackHero();
    void GetCollWhenBack();
    void ShowBoxSaveMe();
    void ShowPanelCrack();
    void SetBackObjectFollow();
    void SetStopGame();
    fl::Vec3 GetOldPoint() const { return oldPointBefore; }

    // ---- Clips ----
    void CallAniNew(const Clip& aniClip, TypeAniRun typeAni, bool loopAni, float speedMore,
                    float speedAdd = 0, float maxSpeed = -1);
    void ReturnRunBasic();
    void SetReturnRunBasic(bool autoReturn);
    void SetAniFalling();
    void SetAniAfterFall();
    bool CheckAniRunBasic() const;
    bool CheckAniAllowReturnRun() const;
    void PlayRunClip();
    void PlayLaneClip(bool left);
    void PlayJumpClip();
    void PlayDownClip();

    // The camera the runner steers (on the main camera object); null when the scene has none.
    static CameraControllerScript* Camera();
    // The runner on the registry's main character; null when there is none.
    static HeroControllerScript* Main();

  private:
    fl::Rigidbody* Body() const;
    fl::Vec3 RayOrigin() const;
    void PlayGuideText(std::string_view text);
    static void SetKinematic(fl::Rigidbody* body, bool kinematic);
    static void SetGravityAndInterpolation(fl::Rigidbody* body, bool on);
    TypeCollider ClassifyContact(const fl::Collision& collision, uint64_t& standOn) const;
    void StartWallRide(bool leftWall);
    void ApplyContact(const fl::Collision& collision, TypeCollider side);
    bool InsideCapturedBarrier() const;
    const Clip& PickClip(const ClipList& list) const;
    void PickUp(fl::GameObject& item, TypeItems kind, bool keepVisible);
    void AttachModel(const fl::Ref<fl::GameObject>& itemTemplate, const char* name);
    void PlayStyleRunClip(TypeAniRun style);
    void HideSkisForFlight();
    void MissionTokenTaken();
    void TakeBalloon(fl::GameObject& item);
    void LandBalloon(fl::GameObject* touched);
    void RewardBox();
    // The bonus-road launch at its top: the transfer onto the bonus track; true while it holds the runner.
    bool HoldForBonusRoad();
    void SetRunnerShown(bool shown);
    void ChallengeLetterTaken();

    bool started_ = false;
    std::vector<fl::Ref<fl::GameObject>> hiddenForBonus_;  // what the bonus-road transfer hid
};

}  // namespace game

#include "game/runner/HeroControllerScriptVisit.h"
