// Sky coin lines during flights, their power-ups, and the effect pools.
#include "game/items/HighItemsControllerManager.h"

#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/core/GameTypes.h"
#include "game/core/ModulesController.h"
#include "game/items/ItemHooks.h"
#include "game/items/ItemInformationHolder.h"
#include "game/items/PlacementDraws.h"

namespace game {

using MC = ModulesController;

namespace {

// Decides whether the sky is stocked at all: FixedUpdate lays coins while any of the three is set
// and clears the sky once none is.
bool Flying() {
    return MC::useJumper || MC::useRocket || MC::useCable;
}

// Pool entries count as free once they are out of the scene: hidden themselves, or left on a piece
// that has gone.
bool IsFree(const fl::GameObject* object) {
    // A null entry is not free, so callers can dereference whatever passes this test.
    return object && !object->activeInHierarchy();
}

// Items that start a flight themselves; both laying methods leave them out unless useJumper is
// set. An item without a holder is not one of them.
bool IsFlightItem(const fl::GameObject& item) {
    const auto* holder = item.GetComponent<ItemInformationHolder>();
    return holder && (holder->typeItem == TypeItems::jetpack || holder->typeItem == TypeItems::hoverbike);
}

constexpr std::uint64_t kRaceSky = 0x736b79ULL;

std::uint64_t RaceLineKey(std::uint32_t seed, int line) {
    return KeyedDraw::Mix(KeyedDraw::Mix(seed, kRaceSky), static_cast<std::uint64_t>(line) * 2);
}

std::uint64_t RaceCoinKey(std::uint32_t seed, int slot) {
    return KeyedDraw::Mix(KeyedDraw::Mix(seed, kRaceSky), static_cast<std::uint64_t>(slot) * 2 + 1);
}

// The lanes of a line's items: one in each lane the line does not take, or one beside it.
int ItemLanes(int lineLane, bool pair, int side, int lanes[2]) {
    // A line in lane 0 gives -1 and 1, one in lane -1 gives 0 and 1, and one in lane 1 gives 0 and
    // -1.
    if (pair) {
        lanes[0] = lineLane == 0 ? -1 : 0;
        lanes[1] = lineLane == -1 ? 1 : (lineLane == 1 ? -1 : 1);
        return 2;
    }
    // Beside an outer line the item goes in the middle, and `side` is ignored; only a middle line
    // uses it to choose left or right.
    lanes[0] = lineLane != 0 ? 0 : (side == 0 ? -1 : 1);
    return 1;
}

}  // namespace

// Callers must handle null: the pool object may be absent or may not carry this component.
HighItemsControllerManager* HighItemsControllerManager::Main() {
    fl::GameObject* pool = MC::poolOthers.Get();
    return pool ? pool->GetComponent<HighItemsControllerManager>() : nullptr;
}

// Runs only during play. Landing clears the sky once, a race track hands over to LayRaceSky, and
// otherwise the random line grows by at most one coin per step.
void HighItemsControllerManager::FixedUpdate() {
    if (MC::statusGame != StatusGame::play) return;
    if (!Flying()) {
        // The flag limits the clearing to the first step after a flight; it starts out true, so
        // nothing is cleared before the first one.
        if (!lockAllItem) {
            ResetAllItems();
            lockAllItem = true;
        }
        return;
    }
    lockAllItem = false;
    // Both an unset hook and an empty result mean there is no race, and the random line below is
    // laid instead.
    if (ItemHooks::raceTrackAt)
        if (const std::optional<RaceTrackPoint> at = ItemHooks::raceTrackAt(farMaxItems)) return LayRaceSky(*at);
    // The index is a saved field and may not fit the current list, so it is brought into range
    // before use. For an empty list the next line returns.
    if (oldIndexCoins < 0 || oldIndexCoins >= static_cast<int>(listCoins.size())) oldIndexCoins = 0;
    if (listCoins.empty()) return;
    fl::GameObject* last = listCoins[oldIndexCoins].Get();
    if (!last) return;
    if (!last->activeInHierarchy()) {
        // A flight has just begun, or the last coin was taken: the line starts again at the far end.
        Place(*last, static_cast<float>(indexLane) * kLaneWidth);
        // The coin just placed is the first of this line and already stands in indexLane, so the
        // lane must stay as it is.
        StartNewLine(false);
        return;
    }
    // With farMaxItems 50 and distance 5, the next coin waits until the last one has come to z 45
    // or nearer.
    if (last->transform().position().z > farMaxItems - distance) return;
    LayNextCoin();
}

// Takes the first free coin. When none is free nothing changes, so the same coin is tried again in
// the next step.
void HighItemsControllerManager::LayNextCoin() {
    int index = -1;
    for (size_t i = 0; i < listCoins.size() && index < 0; ++i)
        if (IsFree(listCoins[i].Get())) index = static_cast<int>(i);
    if (index < 0) return;
    float x = static_cast<float>(indexLane) * kLaneWidth;
    if (indexLane != oldLane) {
        // The first coin after a lane change sits halfway between the two lanes.
        x = kLaneWidth / 2 * static_cast<float>(indexLane != 0 ? indexLane : oldLane);
        // Makes the halfway place apply to one coin only. From lane 0 to 1 it is at 2.5, from lane
        // -1 to 0 at -2.5, and the following coins stand in the lane itself.
        oldLane = indexLane;
    }
    Place(*listCoins[index], x);
    oldIndexCoins = index;
    runCoinLane += 1;
    // The count meets this value once in a line, near half the shortest length (15 / 2 = 7.5
    // before rounding). It is tested before StartNewLine, which would change the lane the items
    // are placed around.
    if (runCoinLane == RoundHalfEven(rangeChange.x / 2)) LayItems();
    if (runCoinLane >= totalCoinLane) StartNewLine(true);
}

void HighItemsControllerManager::LayItems() {
    // With percentItems 5, five of the hundred possible draws lay items; useJumper lays them
    // whatever the draw.
    if (!(fl::Random::Range(0, 100) < percentItems || MC::useJumper)) return;
    if (candidates_.capacity() < listItems.size()) candidates_.reserve(listItems.size());
    candidates_.clear();
    for (const auto& ref : listItems) {
        fl::GameObject* item = ref.Get();
        if (!IsFree(item)) continue;
        if (IsFlightItem(*item) && !MC::useJumper) continue;
        candidates_.push_back(item);
    }
    // 1 asks for a pair and 0 for a single item, and useJumper always asks for a pair. A pair with
    // fewer than two candidates lays nothing rather than falling back to one.
    const int g = MC::useJumper ? 1 : fl::Random::Range(0, 2);
    int lanes[2] = {0, 0};
    int count = 0;
    if (g == 1 && candidates_.size() >= 2) {
        count = ItemLanes(indexLane, true, 0, lanes);
    } else if (g == 0 && !candidates_.empty()) {
        count = ItemLanes(indexLane, false, indexLane != 0 ? 0 : fl::Random::Range(0, 2), lanes);
    }
    for (int i = 0; i < count; ++i) {
        const int k = fl::Random::Range(0, static_cast<int>(candidates_.size()));
        Place(*candidates_[k], static_cast<float>(lanes[i]) * kLaneWidth);
        // Removing the placed item keeps the second draw from choosing it again.
        candidates_.erase(candidates_.begin() + k);
    }
}

// An outer line is always followed by the middle one, and a middle line by either side, so the
// line never jumps across two lanes.
void HighItemsControllerManager::StartNewLine(bool changeLane) {
    if (changeLane) {
        oldLane = indexLane;
        indexLane = indexLane != 0 ? 0 : (fl::Random::Range(0, 2) == 0 ? -1 : 1);
    }
    runCoinLane = 1;
    totalCoinLane = fl::Random::Range(RoundHalfEven(rangeChange.x), RoundHalfEven(rangeChange.y));
}

void HighItemsControllerManager::LayRaceSky(const RaceTrackPoint& at) {
    // The spacing is a divisor below, so zero or less must stop here.
    if (distance <= 0 || listCoins.empty()) return;
    // With the track at 52 and a spacing of 5, the last place reached is 10, at track distance 50.
    const int ahead = static_cast<int>(std::floor(at.distance / distance));  // the place at the far end
    const int reach = static_cast<int>(farMaxItems / distance);
    // A flight that has just begun, or a track that has jumped (a new scene): lay from the far end.
    if (raceLastSlot_ == kNoSlot || raceLastSlot_ > ahead || ahead - raceLastSlot_ > reach)
        raceLastSlot_ = ahead - 1;
    // One less than in LayNextCoin, because places within a line are counted from 0 here.
    const int itemsAt = RoundHalfEven(rangeChange.x / 2) - 1;  // the line's coin its items stand beside
    // Catches up on every place passed since the last step. The place advances even when no coin
    // is free, which leaves a gap instead of shifting the later coins.
    while (raceLastSlot_ < ahead) {
        const int slot = ++raceLastSlot_;
        // Places before the start of the track belong to no line, and RaceLineAt expects none
        // below 0.
        if (slot < 0) continue;
        const int lineIndex = RaceLineAt(at.seed, slot);
        const RaceLine line = raceLines_[static_cast<size_t>(lineIndex)];
        float x = static_cast<float>(line.lane) * kLaneWidth;
        if (slot == line.first && line.lane != line.prevLane)
            x = kLaneWidth / 2 * static_cast<float>(line.lane != 0 ? line.lane : line.prevLane);
        // Sets the coin at its exact place rather than at the far end: with the track at 52, place
        // 10 lies 2 behind it, so z is 48 for farMaxItems 50.
        const float z = farMaxItems - static_cast<float>(at.distance - slot * static_cast<double>(distance));
        fl::GameObject* coin = nullptr;
        for (size_t i = 0; i < listCoins.size() && !coin; ++i)
            if (IsFree(listCoins[i].Get())) {
                coin = listCoins[i].Get();
                oldIndexCoins = static_cast<int>(i);
            }
        // The key depends on seed and place alone, not on which pooled coin happens to be free.
        if (coin) Place(*coin, x, z, RaceCoinKey(at.seed, slot));
        if (slot - line.first == itemsAt) LayRaceItems(RaceLineKey(at.seed, lineIndex), line.lane, z);
    }
}

// Lines are built in order and kept, because each lane depends on the one before. A new seed
// discards them and starts again with a line in the middle lane at place 0.
int HighItemsControllerManager::RaceLineAt(std::uint32_t seed, int slot) {
    if (raceLinesSeed_ != seed || raceLines_.empty()) {
        raceLines_.clear();
        raceLinesSeed_ = seed;
        const std::uint64_t key = RaceLineKey(seed, 0);
        raceLines_.push_back({0, KeyedDraw::Range(key, 0, RoundHalfEven(rangeChange.x), RoundHalfEven(rangeChange.y)), 0, 0});
    }
    while (raceLines_.back().first + std::max(raceLines_.back().length, 1) <= slot) {
        // This refers into the vector, so its values must be copied into `next` before push_back,
        // which may move the storage.
        const RaceLine& last = raceLines_.back();
        const std::uint64_t key = RaceLineKey(seed, static_cast<int>(raceLines_.size()));
        RaceLine next;
        next.first = last.first + std::max(last.length, 1);
        // Draw number 0 is the length and 1 the lane; LayRaceItems continues from 2 with the same
        // line key, so no number is used for two purposes.
        next.length = KeyedDraw::Range(key, 0, RoundHalfEven(rangeChange.x), RoundHalfEven(rangeChange.y));
        next.prevLane = last.lane;
        next.lane = last.lane != 0 ? 0 : (KeyedDraw::Range(key, 1, 0, 2) == 0 ? -1 : 1);
        raceLines_.push_back(next);
    }
    // Searches from the newest line back, as the place asked for is usually near the end.
    int i = static_cast<int>(raceLines_.size()) - 1;
    while (i > 0 && raceLines_[static_cast<size_t>(i)].first > slot) --i;
    return i;
}

void HighItemsControllerManager::LayRaceItems(std::uint64_t lineKey, int lane, float z) {
    // Every draw is taken before the flight decides which are used.
    const int chance = KeyedDraw::Range(lineKey, 2, 0, 100);
    const bool pair = MC::useJumper || KeyedDraw::Range(lineKey, 3, 0, 2) == 1;
    const int side = KeyedDraw::Range(lineKey, 4, 0, 2);
    if (!(chance < percentItems || MC::useJumper)) return;
    // The kinds come from the whole pool in its order, not from what is free now: an item still in
    // the sky from an earlier line leaves its lane empty instead of changing the other's.
    if (candidates_.capacity() < listItems.size()) candidates_.reserve(listItems.size());
    candidates_.clear();
    for (const auto& ref : listItems)
        if (fl::GameObject* item = ref.Get(); item && (!IsFlightItem(*item) || MC::useJumper))
            candidates_.push_back(item);
    // Too few kinds lay nothing. This also guarantees that each draw below has at least one
    // candidate to choose from.
    if (candidates_.size() < (pair ? 2u : 1u)) return;
    int lanes[2] = {0, 0};
    const int count = ItemLanes(lane, pair, side, lanes);
    for (int i = 0; i < count; ++i) {
        const int k = KeyedDraw::Range(lineKey, 5 + static_cast<std::uint32_t>(i), 0, static_cast<int>(candidates_.size()));
        fl::GameObject* item = candidates_[static_cast<size_t>(k)];
        // Removed whether it is free or not, so the second item's draw does not depend on what is
        // still in the sky.
        candidates_.erase(candidates_.begin() + k);
        if (IsFree(item))
            Place(*item, static_cast<float>(lanes[i]) * kLaneWidth, z, KeyedDraw::Mix(lineKey, 100 + static_cast<std::uint64_t>(i)));
    }
}

// The pooled object is shown and positioned first, then rolled, and last attached to the track.
void HighItemsControllerManager::Place(fl::GameObject& object, float x, float z, std::optional<std::uint64_t> key) {
    object.SetActive(true);
    object.transform().SetPosition({x, heighItems, z});
    // The key must be set or removed before CallStart, which does the rolling. Unkey matters
    // because the same object may still carry the key of an earlier race placement.
    if (auto* holder = object.GetComponent<ItemInformationHolder>()) {
        if (key)
            holder->draws.Key(*key);
        else
            holder->draws.Unkey();
        holder->CallStart();
    }
    // Without a piece the object stays under this pool object.
    fl::GameObject* piece = LastShownPiece();
    object.transform().SetParent(piece ? &piece->transform() : &transform(), true);
}

// The hook is optional; unset, it counts as having no piece.
fl::GameObject* HighItemsControllerManager::LastShownPiece() {
    return ItemHooks::furthestPiece ? ItemHooks::furthestPiece() : nullptr;
}

// Forgetting the last place makes the next flight lay from the far end again. The race's lines are
// kept, since they depend on the seed and not on the flight.
void HighItemsControllerManager::ResetAllItems() {
    raceLastSlot_ = kNoSlot;
    for (const auto* list : {&listCoins, &listItems})
        for (const auto& ref : *list)
            if (fl::GameObject* object = ref.Get()) {
                object->SetActive(false);
                object->transform().SetParent(&transform(), true);
            }
}

// An effect is idle when its particles are not playing. If all are busy the sparkle is skipped; no
// running effect is cut short.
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

// The first child stands for the whole effect when PlayEat looks for an idle one.
fl::ParticleSystem* HighItemsControllerManager::FirstChildParticles(fl::GameObject& effect) {
    const auto& children = effect.children();
    return children.empty() ? nullptr : children.front()->GetComponent<fl::ParticleSystem>();
}

// Skips effects that have no children or whose first child has no particles. `coin` is only passed
// on with the sound.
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
        // Starts every child that has particles, although only the first was checked for being
        // idle.
        for (const auto& child : effect->children())
            if (auto* particles = child->GetComponent<fl::ParticleSystem>()) particles->Play();
        return;
    }
}

}  // namespace game
