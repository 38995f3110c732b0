// A coin's flight to the magnet.
#include "game/items/MoveToMagnetScript.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/ModulesController.h"
#include "game/items/HighItemsControllerManager.h"
#include "game/items/ItemInformationHolder.h"

namespace game {

using MC = ModulesController;

// Flies one coin to its target and then puts it back. Awake takes the coin off its parent and
// disables its collider, FixedUpdate moves it a step at a time, and DestroyMe undoes both changes
// whether the coin arrived or the flight was broken off.
void MoveToMagnetScript::SetColliderEnabled(bool enabled) {
    if (auto* collider = gameObject().GetComponent<fl::Collider>()) collider->SetEnabled(enabled);
}

void MoveToMagnetScript::Awake() {
    // Must come before the detach, which would lose the parent needed by DestroyMe.
    oldParent = gameObject().parent();
    transform().SetParent(nullptr);  // it stops travelling with its piece
    SetColliderEnabled(false);
}

void MoveToMagnetScript::FixedUpdate() {
    if (ended_) return;
    fl::GameObject* target = myMagnet.Get();
    if (!target || MC::statusGame == StatusGame::over) return DestroyMe();  // no credit
    const fl::Vec3 to = target->transform().position() - transform().position();
    const float distance = glm::length(to);
    // At speed 0.1 and end radius 0.1, a coin 0.25 from a still target goes to 0.15, then 0.05,
    // and is credited on the third step.
    if (distance > radiusEnd) {
        // Facing the target and moving along the facing: a step never passes it by more than the speed.
        transform().SetPosition(transform().position() + to / distance * std::min(speedMove, distance));
        return;
    }
    if (auto* effects = HighItemsControllerManager::Main())
        effects->PlayEffectEatCoins(transform().position());
    MC::AddToTotal(MC::coinPlayer, 1);
    MC::SetText(MC::textCoinPlay, std::to_string(MC::coinPlayer));
    DestroyMe();
}

void MoveToMagnetScript::DestroyMe() {
    if (ended_) return;
    // Set first so that neither a second call nor a later fixed step repeats the return or the
    // credit.
    ended_ = true;
    fl::GameObject& coin = gameObject();
    if (fl::GameObject* parent = oldParent.Get()) transform().SetParent(&parent->transform());
    SetColliderEnabled(true);
    if (auto* holder = coin.GetComponent<ItemInformationHolder>()) {
        holder->pulledByMagnet = false;
        holder->ResetItem();
    }
    coin.SetActive(false);
    fl::World::Current().Destroy(this);
}

}  // namespace game
