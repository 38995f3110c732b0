// The police officer who chases the runner. He does not steer: every fixed step he records the
// runner's position and action and replays them a few steps later, so he dodges, jumps and falls
// where the runner did. How far behind he runs is the registry's distanceEnemy (2 far and hidden,
// 1 near, 0 caught); a change runs him back out of sight or up behind the runner. At the end of a
// run he plays one reaction clip that fits the crash.
#pragma once

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/chaser/ReplayQueue.h"
#include "game/runner/RunnerTypes.h"

namespace game {

class HeroControllerScript;

class EnemyControllerScript : public fl::Component {
  public:
    using Clip = fl::AssetRef<fl::AnimationClip>;

    // ---- Clips ----
    fl::Ref<fl::Animation> aniEnemy;
    Clip aniRun, aniJump, aniFall, aniStan, aniAttack, aniIdleStart;
    float numEditSpeed = 0.75f;  // base playback speed of every clip
    StatusHero mesRunAniNow = StatusHero::run;
    StatusHero mesRunAniOld = StatusHero::run;

    // ---- Replay ----
    fl::Vec3 detalPoint{0, 0, 0};  // runner minus chaser at the restart
    int timeDelayFollow = 10;      // replay queue length in fixed steps
    ReplayQueue<fl::Vec3> stepHero;
    ReplayQueue<StatusHero> aniHero;
    fl::Vec3 pointNewEnemy{0, 0, 0};  // replay target (x and y are used)
    fl::Ref<HeroControllerScript> myHero;

    // ---- Distance ----
    bool playAudio = true;
    int speedMoveNearFar = 15;
    // The chaser template places him: z when near, z when far (farther behind, lower), x at the
    // restart.
    float pointZNear = 0, pointZFar = 0, pointX = 0;
    int oldDistanceEnemy = 1;
    bool mesMoveNearFar = false;
    float speedMove = 1, pointFinalMove = 1;
    int sightCheckMove = 1;
    bool overGame = false;  // the end-of-run reaction has been played

    template <class V>
    void Visit(V& v);

    // ---- Hooks ----
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // ---- Run flow ----
    void ReStart(bool firstStart);
    void SetNearFarPoint(bool newPointX);
    void ShowMesh();
    void HideMesh();
    // Where the intro walk brings him: his restart x, his current height, the near z.
    fl::Vec3 GetPointNear() const;

    // ---- Clips ----
    // Plays a clip at `speedAni` keeping its wrap mode; its real length in seconds, 0 when nothing plays.
    float CallAniMenu(const Clip& aniClip, float speedAni);
    void CallAniNew(const Clip& aniClip, StatusHero typeAni, bool loopAni, float speedMore,
                    float speedAdd = 0, float maxSpeed = -1);
    // By-name forms for the menu and the intro walk (speed 1).
    void CallAniIdleStart() { CallAniMenu(aniIdleStart, 1); }
    void CallAniRunStart() { CallAniMenu(aniRun, 1); }
    void PlayAnimation();
    void ReturnRunBasic();

    // ---- Distance ----
    void MoveNearFarFollow();
    void RunMoveNearFarFollow();

  private:
    static bool Live();
    void ReactToEndOfRun();
    void Follow();
};

}  // namespace game

#include "game/chaser/EnemyControllerScriptVisit.h"
