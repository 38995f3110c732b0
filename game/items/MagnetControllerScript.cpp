// The magnet's search for coins.
#include "game/items/MagnetControllerScript.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/core/ModulesController.h"
#include "game/items/ItemInformationHolder.h"
#include "game/items/MoveToMagnetScript.h"

namespace game {

using MC = ModulesController;

// Searches around a power-up model for coins and hands each one it takes to a MoveToMagnetScript.
// FixedUpdate limits how often the search runs, gives way when YieldsToStrongerMagnet says so, and
// narrows the colliders found to revealed coins that are not yet being pulled. SetupCoins then
// attaches the pull and marks the coin's holder.
bool MagnetControllerScript::YieldsToStrongerMagnet() const {
    switch (typeMagnet) {
        case TypeMagnet::hoverboard:
            return MC::useMagnet || MC::usePower;
        case TypeMagnet::sneaker:
            return MC::useMagnet;
        default:
            return false;
    }
}

void MagnetControllerScript::FixedUpdate() {
    const float now = fl::Time::time();
    // The small slack absorbs float rounding; a gap of 0.099999 would otherwise wait one more
    // step.
    if (now - oldTime < 0.1f - 1e-5f) return;
    oldTime = now;
    if (YieldsToStrongerMagnet()) return;
    fl::GameObject* runner = MC::mainCharacter.Get();
    fl::Physics::OverlapSphere(transform().position(), radiusMagnet, fl::Physics::kAllLayers, found_);
    for (fl::Collider* c : found_) {
        fl::GameObject& coin = c->gameObject();
        auto* holder = coin.GetComponent<ItemInformationHolder>();
        if (!holder || holder->typeItem != TypeItems::coin || coin.GetComponent<MoveToMagnetScript>())
            continue;
        const auto& children = coin.children();
        // The first child stands for all of them, since SetVisualActive switches them together.
        if (children.empty() || !children.front()->activeSelf()) continue;  // not revealed yet
        if (typeMagnet == TypeMagnet::magnet) {
            SetupCoins(coin, gameObject());
            continue;
        }
        if (!runner) continue;
        // Sneakers and the board sweep up what the runner jumped over in its own lane.
        const fl::Vec3 p = coin.transform().position(), r = runner->transform().position();
        // With the runner at x 0, y 2, z 0, a coin at 0.4, 0.5, -1 is taken; one at z 3 is still
        // ahead and stays.
        if (std::abs(p.x - r.x) <= 0.5f && p.y < r.y && p.z < r.z) SetupCoins(coin, *runner);
    }
}

void MagnetControllerScript::SetupCoins(fl::GameObject& coinSet, fl::GameObject& objectFollow) const {
    auto* pull = coinSet.AddComponent<MoveToMagnetScript>();
    pull->myMagnet = &objectFollow;
    pull->speedMove = speedMove;
    pull->radiusEnd = radiusEnd;
    // The flag keeps UpdateShowItems away from the coin until DestroyMe clears it.
    if (auto* holder = coinSet.GetComponent<ItemInformationHolder>()) holder->pulledByMagnet = true;
}

}  // namespace game
