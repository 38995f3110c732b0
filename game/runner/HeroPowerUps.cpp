// Power-ups on the runner: the models they put on the character, the flights' speed-up and wide
// collider, the run style each start and end switches to, and the ends the timer panels call.
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "game/core/ModulesController.h"
#include "game/runner/PanelShowUseItemController.h"
#include "game/runner/HeroControllerScript.h"

namespace game {

using MC = ModulesController;
using K = TypeAniRun;

namespace {

// Switches the runner into and out of its power-ups. Starting one picks a run style in typeAniRun
// from the style or flags already in force; ending one clears its flag, drops its model if it has
// one and, when asked, plays the matching exit animation. The flags and the speed factor live in
// ModulesController, so the timer panels and this code act on the same state. The exit animations
// are chosen from typeAniRun, which must therefore still hold the power-up's style when the end
// runs.
void SetFlightParticles(bool play) {
    fl::GameObject* effect = MC::parSpeedFly.Get();
    if (!effect) return;
    // Only a start touches the active flag. A stop leaves the object active and just tells the
    // emitters to stop.
    if (play) effect->SetActive(true);
    std::vector<fl::ParticleSystem*> emitters;  // once per flight start or end
    effect->GetComponentsInChildren(emitters);
    for (auto* particles : emitters) {
        if (play)
            particles->Play();
        else
            particles->Stop();
    }
}

}  // namespace

void HeroControllerScript::AttachModel(const fl::Ref<fl::GameObject>& itemTemplate, const char* name) {
    MC::SetModelUseItem(transform(), codeBody, itemTemplate.Get(), name, true);
}

void HeroControllerScript::PlayStyleRunClip(TypeAniRun style) {
    typeAniRun = style;
    PlayRunClip();
}

void HeroControllerScript::CreateEffectItemFly(float speedMore) {
    // The factor is assigned, not multiplied into the old one, so a second flight begun during the
    // first does not compound the speed.
    MC::speedAddMoreUse = MC::speedAddUseRocket * speedMore;
    SetFlightParticles(true);
    if (fl::GameObject* body = myCollider.Get()) {
        fl::Transform& t = body->transform();
        // The width comes from originScaleX rather than the current scale, so repeated calls stay
        // at double: with an original 1.5 it is 3 each time. Height and depth keep whatever they
        // are now.
        t.SetLocalScale({originScaleX * 2, t.localScale().y, t.localScale().z});
    }
}

void HeroControllerScript::RemoveEffectItemFly() {
    MC::speedAddMoreUse = 1;
    SetFlightParticles(false);
    if (fl::GameObject* body = myCollider.Get()) {
        fl::Transform& t = body->transform();
        t.SetLocalScale({originScaleX, t.localScale().y, t.localScale().z});
    }
}

// Ends nothing at once: the matching panel is pushed to its end and closes from its own fixed
// step. For the jetpack and hoverbike the closing panel calls nothing on the runner, so callers
// clear the flight's flag and model themselves.
void HeroControllerScript::RemoveProgress(TypeItems codeItem) {
    fl::GameObject* container = MC::containMesItems.Get();
    if (!container) return;
    for (const auto& child : container->children())
        if (auto* panel = child->GetComponent<PanelShowUseItemController>();
            panel && panel->codeItemNow == codeItem)
            panel->RemovePanel(true);
}

void HeroControllerScript::SetAniAddMagnet() {
    switch (typeAniRun) {
        case K::runNormal:
            PlayStyleRunClip(K::runMagnet);
            break;
        case K::runSkis:
            PlayStyleRunClip(K::runSkisMagnet);
            break;
        case K::runRocket:
            PlayStyleRunClip(K::runRocketMagnet);
            break;
        case K::runCable:
            PlayStyleRunClip(K::runCableMagnet);
            break;
        // Styles without a magnet variant, such as runJumper, are kept.
        default:
            break;
    }
    ResetDown(false, false);
}

void HeroControllerScript::SetAniAddRocket() {
    RemoveProgress(TypeItems::hoverbike);
    HideSkisForFlight();
    // The cable is cleared by hand because RemoveCableItem would also run RemoveEffectItemFly,
    // putting the speed factor back to 1 and the collider to its normal width.
    MC::useCable = false;
    MC::RemoveModelUseItem(transform(), "Cable");
    MC::useJumper = false;
    // The magnet can outlast the start of a flight, so the flag and not the previous style decides
    // which variant plays.
    PlayStyleRunClip(MC::useMagnet ? K::runRocketMagnet : K::runRocket);
}

void HeroControllerScript::SetAniAddCable() {
    RemoveProgress(TypeItems::jetpack);
    HideSkisForFlight();
    MC::useRocket = false;
    MC::RemoveModelUseItem(transform(), "Rocket");
    MC::useJumper = false;
    PlayStyleRunClip(MC::useMagnet ? K::runCableMagnet : K::runCable);
}

void HeroControllerScript::SetAniAddJumper() {
    RemoveProgress(TypeItems::jetpack);
    RemoveProgress(TypeItems::hoverbike);
    HideSkisForFlight();
    // Ending a flight resets the speed factor: the trampoline then launches at the normal speed.
    if (MC::useCable) RemoveCableItem(false);
    // Passing false skips the flight's fall clip, which would otherwise be started just before the
    // jumper clip below.
    if (MC::useRocket) RemoveRocketItem(false);
    // Set directly, since the clip goes through CallAniNew; SetAniRemoveJumperRocketCable later
    // needs this value to find the jumper's fall.
    typeAniRun = K::runJumper;
    CallAniNew(aniRunJumper, K::runJumper, false, 1);
    ResetDown(false, false);
}

void HeroControllerScript::SetAniRemoveMagnet() {
    switch (typeAniRun) {
        case K::runMagnet:
            PlayStyleRunClip(K::runNormal);
            break;
        case K::runSkisMagnet:
            PlayStyleRunClip(K::runSkis);
            break;
        case K::runRocketMagnet:
            PlayStyleRunClip(K::runRocket);
            break;
        case K::runCableMagnet:
            PlayStyleRunClip(K::runCable);
            break;
        default:
            break;
    }
    ResetDown(false, false);
}

// The magnet and plain styles of a flight share one fall clip. SetAniAfterFall follows in every
// case, even when the style matches no flight and no fall clip was started.
void HeroControllerScript::SetAniRemoveJumperRocketCable() {
    switch (typeAniRun) {
        case K::runRocket:
        case K::runRocketMagnet:
            CallAniNew(aniFallRocket, K::fallRocket, false, 1);
            break;
        case K::runJumper:
            CallAniNew(aniFallJumper, K::fallJumper, false, 1);
            break;
        case K::runCable:
        case K::runCableMagnet:
            CallAniNew(aniFallCable, K::fallCable, false, 1);
            break;
        default:
            break;
    }
    SetAniAfterFall();
}

void HeroControllerScript::RemovePowerItem() {
    MC::usePower = false;
    MC::RemoveModelUseItem(transform(), "ShoeLeft");
    MC::RemoveModelUseItem(transform(), "ShoeRight");
}

void HeroControllerScript::RemoveMagnetItem(bool setAni) {
    MC::useMagnet = false;
    MC::RemoveModelUseItem(transform(), "Magnet");
    if (setAni) SetAniRemoveMagnet();
}

void HeroControllerScript::RemoveRocketItem(bool setAni) {
    MC::useRocket = false;
    MC::RemoveModelUseItem(transform(), "Rocket");
    if (setAni) SetAniRemoveJumperRocketCable();
    // Runs whether or not the animation was asked for, so speed and collider width are restored on
    // a silent end too.
    RemoveEffectItemFly();
}

void HeroControllerScript::RemoveCableItem(bool setAni) {
    MC::useCable = false;
    MC::RemoveModelUseItem(transform(), "Cable");
    if (setAni) SetAniRemoveJumperRocketCable();
    RemoveEffectItemFly();
}

void HeroControllerScript::RemoveJumperItem(bool setAni) {
    MC::useJumper = false;
    if (setAni) SetAniRemoveJumperRocketCable();
    RemoveEffectItemFly();
}

void HeroControllerScript::RemoveXPointItem() {
    // The guard makes the subtraction happen once: with xPointPlayer 7 and numberXpoint 5 the
    // first call leaves 2, and a repeat finds the flag cleared and changes nothing.
    if (MC::useXPoint) {
        MC::xPointPlayer -= MC::numberXpoint;
        UpdateXPoint();
    }
    MC::useXPoint = false;
}

void HeroControllerScript::ResetItemUse() {
    // Models are removed by name without consulting the use flags.
    for (const char* name : {"Skis", "ShoeLeft", "ShoeRight", "Magnet", "Rocket", "Parasol", "Cable"})
        MC::RemoveModelUseItem(transform(), name);
    skisHide.Reset();
    if (MC::useXPoint) {
        MC::xPointPlayer -= MC::numberXpoint;
        UpdateXPoint();
    }
}

}  // namespace game
