// Which clip the runner plays for each action and run style, how fast, and the return to the
// running clip when a one-shot clip has ended.
#include "engine/core/Random.h"
#include "game/camera/CameraControllerScript.h"
#include "game/core/ModulesController.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;
using K = TypeAniRun;

namespace {

// Both ends are included, and the test relies on the numeric order of the TypeAniRun enumerators.
// Reordering them, or inserting one between two bounds used below, changes which clips count as
// running, jumping or falling.
bool InRange(TypeAniRun k, TypeAniRun lo, TypeAniRun hi) {
    return static_cast<int>(k) >= static_cast<int>(lo) && static_cast<int>(k) <= static_cast<int>(hi);
}

}  // namespace

// Picks one of several variants at random. The reference points into the list or to a static empty
// clip, so it stays valid after the return. For an empty list CallAniNew receives the empty clip
// and returns early, which leaves the current clip playing.
const Clip& HeroControllerScript::PickClip(const ClipList& list) const {
    static const Clip kNone;
    if (list.empty()) return kNone;
    return list[static_cast<size_t>(fl::Random::Range(0, static_cast<int>(list.size())))];
}

// Starts a clip from its beginning and records in mesAniRunNow which action it stands for; the
// landing, return and balloon logic reads that marker. Without a player or a clip the marker keeps
// its old value.
void HeroControllerScript::CallAniNew(const Clip& aniClip, TypeAniRun typeAni, bool loopAni, float speedMore,
                                      float speedAdd, float maxSpeed) {
    fl::Animation* player = aniHero.Get();
    if (!player || !aniClip) return;
    mesAniRunNow = typeAni;
    // With numSpeedAni at its default 3, a lane change (factor 0.75) plays at 2.25 and a normal
    // jump (factor 1.75) at 5.25. A maxSpeed of -1 means no cap.
    float speed = numSpeedAni * speedMore + speedAdd;
    if (maxSpeed != -1 && speed > maxSpeed) speed = maxSpeed;
    fl::AnimationState* state = player->StateOf(aniClip);
    if (!state) return;
    state->speed = speed;
    // Rewinding makes a repeated action, such as a second jump with the same clip, start from its
    // first frame.
    state->time = 0;
    state->wrapMode = loopAni ? fl::WrapMode::Loop : fl::WrapMode::Once;
    player->Play(aniClip->name);
}

// Returns how many seconds one pass of the clip takes, so a 2 second clip at speed 0.5 gives 4, or
// 0 when nothing was started. Zero speed is refused because the length is divided by it. Unlike
// CallAniNew it leaves mesAniRunNow alone and does not rewind.
float HeroControllerScript::CallAniMenu(const Clip& aniClip, float speedAni, bool loopAni) {
    fl::Animation* player = aniHero.Get();
    if (!player || !aniClip || speedAni == 0) return 0;
    fl::AnimationState* state = player->StateOf(aniClip);
    if (!state) return 0;
    state->speed = speedAni;
    state->wrapMode = loopAni ? fl::WrapMode::Loop : fl::WrapMode::Once;
    player->Play(aniClip->name);
    return aniClip->length / speedAni;
}

bool HeroControllerScript::CheckAniRunBasic() const {
    return InRange(mesAniRunNow, K::runNormal, K::runJumper);
}

// False while the last clip started belongs to the jump-to-fall range. SetReturnRunBasic uses this
// to keep a runner in the air from breaking into a run just because the clip ran out.
bool HeroControllerScript::CheckAniAllowReturnRun() const {
    return !InRange(mesAniRunNow, K::jumpNormal, K::fallJumper);
}

// Polled each frame from Update. It acts once the player has stopped, which a one-shot clip
// reaches at its end and a looping clip does not. A missing player counts as stopped, so the
// balloon and crash steps below still go on.
void HeroControllerScript::ReturnRunBasic() {
    fl::Animation* player = aniHero.Get();
    const bool stopped = !player || !player->IsPlaying();
    if (!stopped) return;
    if (MC::statusGame == StatusGame::flyScene) {
        // The balloon ride advances by its clips: the end of the climb clip starts the looping
        // ride clip and FlyBalloon, and the end of the descent clip hands the runner back to
        // normal play.
        if (mesAniRunNow == K::balloonDown) {
            SetReturnRunBasic(true);
            MC::statusGame = StatusGame::play;
        } else if (mesAniRunNow == K::balloonUp) {
            CallAniNew(aniDriver, K::balloonDriver, true, 1, 0, MC::maxSpeedAni);
            FlyBalloon();
        }
        return;
    }
    // The fallB crash shows the cracked glass after its clip has ended. This branch is reached
    // again on later frames, and ShowPanelCrack ignores the repeats.
    if (MC::statusGame == StatusGame::over && statusHero == StatusHero::fallB) {
        ShowPanelCrack();
        return;
    }
    if (MC::statusGame == StatusGame::play && player && !CheckAniRunBasic()) SetReturnRunBasic(true);
}

// With autoReturn true the call comes from a clip that ended, and jump and fall clips then block
// the return. A landing passes false, because touching the ground ends those clips whatever their
// state.
void HeroControllerScript::SetReturnRunBasic(bool autoReturn) {
    if (ResetDown(true, true)) return;  // the roll ended over a gap: the fall has begun
    if (overBonusRoad || (autoReturn && !CheckAniAllowReturnRun())) return;
    // The board-calling clip has ended. The run clip starts only if the style is still a
    // hoverboard one, and the slow-down is lifted in either case.
    if (mesAniRunNow == K::callSkis) {
        if (typeAniRun == K::runSkis || typeAniRun == K::runSkisMagnet) PlayRunClip();
        RemoveSpeedSlow();
        statusHero = StatusHero::run;
        return;
    }
    PlayRunClip();
    statusHero = StatusHero::run;
    AutoControlLast();
}

// Starts the looping clip of the current style. The style itself becomes the marker in
// mesAniRunNow, which is how CheckAniRunBasic later sees that the runner is already running.
void HeroControllerScript::PlayRunClip() {
    const Clip* clip = nullptr;
    switch (typeAniRun) {
        case K::runNormal:
            clip = &aniRunNormal;
            break;
        case K::runMagnet:
            clip = &aniRunMagnet;
            break;
        case K::runSkis:
        case K::runSkisMagnet:
            clip = typeAniRun == K::runSkis ? &aniRunSkis : &aniRunSkisMagnet;
            if (fl::GameObject* board = skisHide.Get()) board->SetActive(true);  // back from a flight
            skisHide.Reset();
            break;
        case K::runRocket:
            clip = &aniRunRocket;
            break;
        case K::runRocketMagnet:
            clip = &aniRunRocketMagnet;
            break;
        case K::runCable:
            clip = &aniRunCable;
            break;
        case K::runCableMagnet:
            clip = &aniRunCableMagnet;
            break;
        case K::runJumper:
            clip = &aniRunJumper;
            break;
        default:
            return;  // the bonus road has no running clip
    }
    // The one running clip call that adds moreSpeedAni, so the stride can quicken during a run,
    // with maxSpeedAni as the ceiling.
    CallAniNew(*clip, typeAniRun, true, 1, MC::moreSpeedAni, MC::maxSpeedAni);
}

// One-shot clips, so ReturnRunBasic brings the running clip back when they end. The cable styles
// choose among several variants per side. A style without a case, such as runJumper, keeps its
// current clip.
void HeroControllerScript::PlayLaneClip(bool left) {
    switch (typeAniRun) {
        case K::runNormal:
            return left ? CallAniNew(aniLeftNormal, K::moveNormalLeft, false, 0.75f)
                        : CallAniNew(aniRightNormal, K::moveNormalRight, false, 0.75f);
        case K::runMagnet:
            return left ? CallAniNew(aniLeftMagnet, K::moveMagnetLeft, false, 0.75f)
                        : CallAniNew(aniRightMagnet, K::moveMagnetRight, false, 0.75f);
        case K::runSkis:
            return left ? CallAniNew(aniLeftSkis, K::moveSkisLeft, false, 0.75f)
                        : CallAniNew(aniRightSkis, K::moveSkisRight, false, 0.75f);
        case K::runSkisMagnet:
            return left ? CallAniNew(aniLeftSkisMagnet, K::moveSkisMagnetLeft, false, 0.75f)
                        : CallAniNew(aniRightSkisMagnet, K::moveSkisMagnetRight, false, 0.75f);
        case K::runRocket:
            return left ? CallAniNew(aniLeftRocket, K::moveRocketLeft, false, 0.75f)
                        : CallAniNew(aniRightRocket, K::moveRocketRight, false, 0.75f);
        case K::runRocketMagnet:
            return left ? CallAniNew(aniLeftRocketMagnet, K::moveRocketMagnetLeft, false, 0.75f)
                        : CallAniNew(aniRightRocketMagnet, K::moveRocketMagnetRight, false, 0.75f);
        case K::runCable:
            return left ? CallAniNew(PickClip(aniLeftCable), K::moveCableLeft, false, 0.75f)
                        : CallAniNew(PickClip(aniRightCable), K::moveCableRight, false, 0.75f);
        case K::runCableMagnet:
            return left ? CallAniNew(PickClip(aniLeftCableMagnet), K::moveCableMagnetLeft, false, 0.75f)
                        : CallAniNew(PickClip(aniRightCableMagnet), K::moveCableMagnetRight, false, 0.75f);
        default:
            return;
    }
}

// The powered jumps of the normal and magnet styles loop, so they last however long the flight
// takes; the hoverboard jumps play once even when powered. The flight styles have no jump clip and
// keep what is playing.
void HeroControllerScript::PlayJumpClip() {
    const bool power = MC::usePower;
    switch (typeAniRun) {
        case K::runNormal:
            if (power) return CallAniNew(PickClip(aniJumpPower), K::jumpPower, true, 2);
            return CallAniNew(PickClip(aniJumpNormal), K::jumpNormal, false, 1.75f);
        case K::runMagnet:
            if (power) return CallAniNew(PickClip(aniJumpMagnetPower), K::jumpMagnetPower, true, 2);
            return CallAniNew(PickClip(aniJumpMagnet), K::jumpMagnet, false, 1.75f);
        case K::runSkis:
            if (power) return CallAniNew(PickClip(aniJumpSkisPower), K::jumpSkisPower, false, 1.75f);
            return CallAniNew(PickClip(aniJumpSkis), K::jumpSkis, false, 1.75f);
        case K::runSkisMagnet:
            if (power)
                return CallAniNew(PickClip(aniJumpSkisMagnetPower), K::jumpSkisMagnetPower, false, 1.75f);
            return CallAniNew(PickClip(aniJumpSkisMagnet), K::jumpSkisMagnet, false, 1.75f);
        default:
            return;
    }
}

// The length of this clip also sets the length of the roll: when it ends, ReturnRunBasic calls
// SetReturnRunBasic, whose first step is ResetDown.
void HeroControllerScript::PlayDownClip() {
    switch (typeAniRun) {
        case K::runNormal:
            return CallAniNew(PickClip(aniDownNormal), K::downNormal, false, 1);
        case K::runMagnet:
            return CallAniNew(PickClip(aniDownMagnet), K::downMagnet, false, 1);
        case K::runSkis:
            return CallAniNew(PickClip(aniDownSkis), K::downSkis, false, 1);
        case K::runSkisMagnet:
            return CallAniNew(PickClip(aniDownSkisMagnet), K::downSkisMagnet, false, 1);
        default:
            return;
    }
}

// The fall status is set for every style, including those that have no fall clip here.
void HeroControllerScript::SetAniFalling() {
    statusHero = StatusHero::fall;
    switch (typeAniRun) {
        case K::runNormal:
            return CallAniNew(aniFallNormal, K::fallNormal, false, 1);
        case K::runMagnet:
            return CallAniNew(aniFallMagnet, K::fallMagnet, false, 1);
        case K::runSkis:
            return CallAniNew(aniFallSkis, K::fallSkis, false, 1);
        case K::runSkisMagnet:
            return CallAniNew(aniFallSkisMagnet, K::fallSkisMagnet, false, 1);
        default:
            return;
    }
}

// Works out the style again from the active power-ups, so one that ended or began in the air is
// taken into account. It starts no clip; PlayRunClip shows the new style when it is next called.
void HeroControllerScript::SetAniAfterFall() {
    if (MC::useSkis && MC::useMagnet)
        typeAniRun = K::runSkisMagnet;
    else if (MC::useSkis)
        typeAniRun = K::runSkis;
    else if (MC::useMagnet)
        typeAniRun = K::runMagnet;
    else
        typeAniRun = K::runNormal;
}

}  // namespace game
