// Obstacle roll, movement, horn and removal.
#include "game/track/BarrierControllerScript.h"

#include "engine/core/GameObject.h"
#include "game/core/ModulesController.h"
#include "game/items/ItemInformationHolder.h"

namespace game {

using MC = ModulesController;

// Decides at CallStart whether an obstacle appears, then moves it while play runs and hides it
// once it is far enough behind. startNow gates the per-step work, and statusPlay limits the horn
// to one decision per start.
float BarrierControllerScript::NearEdge() const { return transform().position().z - lengthBarrier / 2; }

void BarrierControllerScript::Hide() {
    startNow = false;
    gameObject().SetActive(false);
}

void BarrierControllerScript::CallStart() {
    if (MC::gameGuide == "YES" || !MayShowOutsidePlay(NearEdge())) return Hide();
    // During a rocket or cable flight, obstacles of length 3 or less are left out.
    if ((MC::useRocket || MC::useCable) && lengthBarrier <= 3) return Hide();
    if (draws.Roll(0, 100) < percentShow) {
        if (listLights) listLights->SetActive(false);
        statusPlay = false;
        startNow = true;
        return;
    }
    // Only a lost roll gives the alternative its chance; the early exits above skip it.
    if (objectOther) RollAlternative(*objectOther);
    Hide();
}

void BarrierControllerScript::FixedUpdate() {
    if (!startNow || MC::statusGame != StatusGame::play) return;
    const float edge = NearEdge();
    if (edge <= MC::rangeRunObj && speedMove != 0) {
        fl::Vec3 p = transform().localPosition();
        p.z += speedMove * MC::speedGame;
        transform().SetLocalPosition(p);
    }
    // With length 4, rangeHireBack 10 and farMoreHide 0, it hides when the near edge reaches -14,
    // its centre at -12.
    if (edge <= -lengthBarrier - MC::rangeHireBack - farMoreHide) return Hide();
    if (!statusPlay && transform().position().z <= distancePlay) DecideHorn();
}

void BarrierControllerScript::DecideHorn() {
    // Set before the tests, so a failed one is not retried on the next step.
    statusPlay = true;
    fl::GameObject* hero = MC::mainCharacter.Get();
    if (!hero) return;
    const fl::Vec3 d = hero->transform().position() - transform().position();
    if (std::abs(d.y) >= 7 || std::abs(d.x) >= 5) return;
    if (draws.Next(0, 100) >= percentPlay) return;
    if (audioHorn) MC::PlayAudioClipFree(audioHorn, false);
    if (listLights) listLights->SetActive(true);
}

}  // namespace game
