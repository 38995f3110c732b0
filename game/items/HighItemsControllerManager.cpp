// Sky coin lines during flights, their power-ups, and the effect pools.
#include "game/items/HighItemsControllerManager.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/items/ItemHooks.h"
#include "game/items/ItemInformationHolder.h"

namespace game {

using MC = ModulesController;

namespace {

bool Flying() {
    return MC::useJumper || MC::useRocket || MC::useCable;
}

// Pool entries count as free once they are out of the scene: hidden themselves, or left on a piece
// that has gone.
bool IsFree(const fl::GameObject* object) {
    return object && !object->activeInHierarchy();
}

}  // namespace

HighItemsControllerManager* HighItemsControllerManager::Main() {
    fl::GameObject* pool = MC::poolOthers.Get();
    return pool ? pool->GetComponent<HighItemsControllerManager>() : nullptr;
}

void HighItemsControllerManager::FixedUpdate() {
    if (MC::statusGame != StatusGame::play) return;
    if (!Flying()) {
        if (!lockAllItem) {
            ResetAllItems();
            lockAllItem = true;
        }
        return;
    }
    lockAllItem = false;
    if (oldIndexCoins < 0 || oldIndexCoins >= static_cast<int>(listCoins.size())) oldIndexCoins = 0;
    if (listCoins.empty()) return;
    fl::GameObject* last = listCoins[oldIndexCoins].Get();
    if (!last) return;
    if (!last->activeInHierarchy()) {
        // A flight has just begun, or the last coin was taken: the line starts again at the far end.
        Place(*last, static_cast<float>(indexLane) * kLaneWidth);
        StartNewLine(false);
        return;
    }
    if (last->transform().position().z > farMaxItems - distance) return;
    LayNextCoin();
}

void HighItemsControllerManager::LayNextCoin() {
    int index = -1;
    for (size_t i = 0; i < listCoins.size() && index < 0; ++i)
        if (IsFree(listCoins[i].Get())) index = static_cast<int>(i);
    if (index < 0) return;
    float x = static_cast<float>(indexLane) * kLaneWidth;
    if (indexLane != oldLane) {
        // The first coin after a lane change sits halfway between the two lanes.
        x = kLaneWidth / 2 * static_cast<float>(indexLane != 0 ? indexLane : oldLane);
        oldLane = indexLane;
    }
    Place(*listCoins[index], x);
    oldIndexCoins = index;
    runCoinLane += 1;
    if (runCoinLane == RoundHalfEven(rangeChange.x / 2)) LayItems();
    if (runCoinLane >= totalCoinLane) StartNewLine(true);
}

void HighItemsControllerManager::LayItems() {
    if (!(fl::Random::Range(0, 100) < percentItems || MC::useJumper)) return;
    if (candidates_.capacity() < listItems.size()) candidates_.reserve(listItems.size());
    candidates_.clear();
    for (const auto& ref : listItems) {
        fl::GameObject* item = ref.Get();
        if (!IsFree(item)) continue;
        const auto* holder = item->GetComponent<ItemInformationHolder>();
        const bool flightItem =
            holder && (holder->typeItem == TypeItems::jetpack || holder->typeItem == TypeItems::hoverbike);
        if (flightItem && !MC::useJumper) continue;
        candidates_.push_back(item);
    }
    const int g = MC::useJumper ? 1 : fl::Random::Range(0, 2);
    int lanes[2] = {0, 0};
    int count = 0;
    if (g == 1 && candidates_.size() >= 2) {
        // One item in each lane the line does not take.
        lanes[0] = indexLane == 0 ? -1 : 0;
        lanes[1] = indexLane == -1 ? 1 : (indexLane == 1 ? -1 : 1);
        count = 2;
    } else if (g == 0 && !candidates_.empty()) {
        lanes[0] = indexLane != 0 ? 0 : (fl::Random::Range(0, 2) == 0 ? -1 : 1);
        count = 1;
    }
    for (int i = 0; i < count; ++i) {
        const int k = fl::Random::Range(0, static_cast<int>(candidates_.size()));
        Place(*candidates_[k], static_cast<float>(lanes[i]) * kLaneWidth);
        candidates_.erase(candidates_.begin() + k);
    }
}

void HighItemsControllerManager::StartNewLine(bool changeLane) {
    if (changeLane) {
        oldLane = indexLane;
        indexLane = indexLane != 0 ? 0 : (fl::Random::Range(0, 2) == 0 ? -1 : 1);
    }
    runCoinLane = 1;
    totalCoinLane = fl::Random::Range(RoundHalfEven(rangeChange.x), RoundHalfEven(rangeChange.y));
}

void HighItemsControllerManager::Place(fl::GameObject& object, float x) {
    object.SetActive(true);
    object.transform().SetPosition({x, heighItems, farMaxItems});
    if (auto* holder = object.GetComponent<ItemInformationHolder>()) holder->CallStart();
    fl::GameObject* piece = LastShownPiece();
    object.transform().SetParent(piece ? &piece->transform() : &transform(), true);
}

fl::GameObject* HighItemsControllerManager::LastShownPiece() {
    return ItemHooks::furthestPiece ? ItemHooks::furthestPiece() : nullptr;
}

void HighItemsControllerManager::ResetAllItems() {
    for (const auto* list : {&listCoins, &listItems})
        for (const auto& ref : *list)
            if (fl::GameObject* object = ref.Get()) {
                object->SetActive(false);
                object->transform().SetParent(&transform(), true);
            }
}

void HighItemsControllerManager::PlayEffectCoin(fl::GameObject& parent) {
    for (const auto& ref : listParCoins) {
        fl::GameObject* effect = ref.Get();
        if (!effect) continue;
        auto* particles = effect->GetComponentInChildren<fl::ParticleSystem>(true);
        if (!particles || particles->IsPlaying()) continue;
        effect->transform().SetParent(&parent.transform(), false);
        effect->transform().SetLocalPosition({0, 0, 0});
        effect->SetActive(true);
        particles->Play();
        return;
    }
}

void HighItemsControllerManager::PlayEffectEatCoins(const fl::Vec3& point) {
    PlayEat(listParEatCoins, point, true);
}

void HighItemsControllerManager::PlayEffectEatItems(const fl::Vec3& point) {
    PlayEat(listParEatItems, point, false);
}

fl::ParticleSystem* HighItemsControllerManager::FirstChildParticles(fl::GameObject& effect) {
    const auto& children = effect.children();
    return children.empty() ? nullptr : children.front()->GetComponent<fl::ParticleSystem>();
}

void HighItemsControllerManager::PlayEat(const std::vector<fl::Ref<fl::GameObject>>& pool,
                                         const fl::Vec3& point, bool coin) {
    for (const auto& ref : pool) {
        fl::GameObject* effect = ref.Get();
        const fl::ParticleSystem* first = effect ? FirstChildParticles(*effect) : nullptr;
        if (!first || first->IsPlaying()) continue;
        effect->transform().SetPosition(point);
        effect->SetActive(true);
        if (const auto* sound = effect->GetComponent<fl::AudioSource>())
            MC::PlayAudioClipFree(sound->clip, coin);
        for (const auto& child : effect->children())
            if (auto* particles = child->GetComponent<fl::ParticleSystem>()) particles->Play();
        return;
    }
}

}  // namespace game
