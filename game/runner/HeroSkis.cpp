// The hoverboard: started by a double tap from the stock, ridden until its timer panel closes, and
// lost instead of the run when the runner crashes or is caught while riding it.
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/ModulesController.h"
#include "game/items/ItemInformationHolder.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/runner/HeroControllerScript.h"
#include "game/runner/PanelShowUseItemController.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/BarrierInformationHolder.h"

namespace game {

using MC = ModulesController;
using K = TypeAniRun;

namespace {

const fl::AssetRef<fl::ui::Sprite>& BoardIcon() {
    static const fl::AssetRef<fl::ui::Sprite> kNone;
    return MC::listIconItem.empty() ? kNone : MC::listIconItem[0];
}

// The burst goes off where the runner is, in whichever lane.
void PlayEffectAt(const fl::Ref<fl::GameObject>& effect, const fl::Vec3& point) {
    fl::GameObject* root = effect.Get();
    if (!root) return;
    root->transform().SetPosition(point);
    root->SetActive(true);
    if (auto* particles = root->GetComponentInChildren<fl::ParticleSystem>()) particles->Play();
}

// Obstacles and items near the runner vanish when the board takes a crash.
void ClearAround(const fl::Vec3& centre, float radius) {
    static std::vector<fl::Collider*> found;  // reused: a crash on the board must not allocate
    fl::Physics::OverlapSphere(centre, radius, fl::Physics::kAllLayers, found);
    for (fl::Collider* c : found) {
        fl::GameObject& g = c->gameObject();
        if (auto* barrier = g.GetComponent<BarrierInformationHolder>()) {
            fl::GameObject* parent = barrier->parentBarrier.Get();
            if (parent && !barrier->neverDestroy) {
                if (auto* controller = parent->GetComponent<BarrierControllerScript>())
                    controller->startNow = false;
                parent->SetActive(false);
            }
        } else if (auto* item = g.GetComponent<ItemInformationHolder>()) {
            const TypeItems t = item->typeItem;
            if (t == TypeItems::nextGate || t == TypeItems::startTunner || t == TypeItems::endTunner)
                continue;
            item->ResetItem();
            g.SetActive(false);
        }
    }
}

}  // namespace

bool HeroControllerScript::CheckAniAllowSkis() const {
    return !MC::useSkis && !MC::useRocket && !MC::useJumper && !MC::useCable;
}

void HeroControllerScript::UseSkis() {
    if (MC::statusGame != StatusGame::play || MC::useBonus || !CheckAniAllowSkis() || MC::totalSkis <= 0)
        return;
    AdvanceGuide(4);
    if (MC::gameGuide == "YES" && MC::stepGuide != 5) return;  // the tutorial asks for it at one step only
    MC::PlayAudioClipFree(MC::audioUpSkis, false);
    PanelShowUseItemController::SetPanelShowItem(TypeItems::hoverboard, BoardIcon());
    MC::useSkis = true;
    MC::totalSkis -= 1;
    ModulesControllerSave::SaveSkis();
    skisNow = MC::SetModelUseItem(transform(), codeBody, mySkis.get(), "Skis", true);
    if (aniCallSkis) {
        if (typeAniRun == K::runNormal) typeAniRun = K::runSkis;
        if (typeAniRun == K::runMagnet) typeAniRun = K::runSkisMagnet;
        CallAniNew(aniCallSkis, K::callSkis, false, 1);
    } else {
        RemoveSpeedSlow();
        const bool fromGround = typeAniRun == K::runNormal || typeAniRun == K::runMagnet;
        if (typeAniRun == K::runNormal) typeAniRun = K::runSkis;
        if (typeAniRun == K::runMagnet) typeAniRun = K::runSkisMagnet;
        // The board's run clip loops: a run clip played once would leave the rider frozen at its end.
        if (fromGround) PlayRunClip();
    }
    ResetDown(false, false);
}

void HeroControllerScript::RemoveSkisItem(bool setAni) {
    MC::useSkis = false;
    MC::RemoveModelUseItem(transform(), "Skis");
    skisNow.Reset();
    skisHide.Reset();
    if (setAni) SetAniRemoveSkis();
}

void HeroControllerScript::SetAniRemoveSkis() {
    if (typeAniRun == K::runSkisMagnet) PlayStyleRunClip(K::runMagnet);
    if (typeAniRun == K::runSkis) PlayStyleRunClip(K::runNormal);
    ResetDown(false, false);
}

void HeroControllerScript::HideSkisForFlight() {
    if (fl::GameObject* board = MC::HideModelUseItem(transform(), "Skis")) skisHide = board;
}

void HeroControllerScript::RebornSkis() {
    PlayEffectAt(MC::parSkisCollider, transform().position() + fl::Vec3(0, 1, 0.5f));
    MC::PlayAudioClipFree(MC::audioParColSkis, false);
    ClearAround(transform().position(), MC::rangeReborn * MC::speedGame);
    RemoveProgress(
        TypeItems::hoverboard);  // the board goes when its panel closes; until then it still protects
    MC::distanceEnemy = 2;
    statusHero = StatusHero::run;
}

}  // namespace game
