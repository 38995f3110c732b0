// The sky spawner on the pool object that outlives scene loads: while the runner flies it lays a
// winding line of pooled coins ahead in the sky, with now and then a few power-ups beside it, and
// it owns the small pools of sparkle and pick-up effects.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/items/ItemHooks.h"

namespace fl {
class GameObject;
class ParticleSystem;
}  // namespace fl

namespace game {

class HighItemsControllerManager : public fl::Component {
  public:
    float heighItems = 27;
    float farMaxItems = 50;
    fl::Vec2 rangeChange{15, 30};  // length of one line in coins: min up to but excluding max
    int percentItems = 5;
    std::vector<fl::Ref<fl::GameObject>> listCoins;
    std::vector<fl::Ref<fl::GameObject>> listItems;
    std::vector<fl::Ref<fl::GameObject>> listParCoins;
    std::vector<fl::Ref<fl::GameObject>> listParEatCoins;
    std::vector<fl::Ref<fl::GameObject>> listParEatItems;
    bool lockAllItem = true;
    int oldIndexCoins = 0;
    int runCoinLane = 0;
    int totalCoinLane = 15;
    int indexLane = 0;
    int oldLane = 0;
    float distance = 5;

    static constexpr float kLaneWidth = 5;

    // The spawner on the registry's pool object, or null when there is none.
    static HighItemsControllerManager* Main();

    void FixedUpdate() override;

    // Deactivates every sky coin and sky item and takes them back from the track.
    void ResetAllItems();
    // The sparkle of a coin that pops in: the first idle one follows `parent`.
    void PlayEffectCoin(fl::GameObject& parent);
    void PlayEffectEatCoins(const fl::Vec3& point);
    void PlayEffectEatItems(const fl::Vec3& point);

    template <class V>
    void Visit(V& v) {
        v.Field("heighItems", heighItems);
        v.Field("farMaxItems", farMaxItems);
        v.Field("rangeChange", rangeChange);
        v.Field("percentItems", percentItems);
        v.Field("listCoins", listCoins);
        v.Field("listItems", listItems);
        v.Field("listParCoins", listParCoins);
        v.Field("listParEatCoins", listParEatCoins);
        v.Field("listParEatItems", listParEatItems);
        v.Field("lockAllItem", lockAllItem);
        v.Field("oldIndexCoins", oldIndexCoins);
        v.Field("runCoinLane", runCoinLane);
        v.Field("totalCoinLane", totalCoinLane);
        v.Field("indexLane", indexLane);
        v.Field("oldLane", oldLane);
        v.Field("distance", distance);
        v.Method("ResetAllItems", &HighItemsControllerManager::ResetAllItems);
    }

  private:
    void LayNextCoin();
    void LayItems();
    void StartNewLine(bool changeLane);
    // Activates `object` at (x, height, z), rolls it (from `key` on a race's track) and lets it
    // travel with the piece furthest ahead.
    void Place(fl::GameObject& object, float x, float z, std::optional<std::uint64_t> key = std::nullopt);
    void Place(fl::GameObject& object, float x) { Place(object, x, farMaxItems); }

    // A race's sky: the lines stand along the race's track, a coin every `distance` units from its
    // start, the lines' lengths and lanes and their items drawn from the seed line by line, so a
    // runner who flies over a stretch meets what the other racer meets there.
    struct RaceLine {
        int first = 0;  // its first coin's place along the track, in coin spacings
        int length = 0;
        int lane = 0;
        int prevLane = 0;
    };
    void LayRaceSky(const RaceTrackPoint& at);
    // The line that holds coin place `slot` (extending the race's lines up to it).
    int RaceLineAt(std::uint32_t seed, int slot);
    void LayRaceItems(std::uint64_t lineKey, int lane, float z);
    std::vector<RaceLine> raceLines_;
    std::uint32_t raceLinesSeed_ = 0;
    static constexpr int kNoSlot = -1000000;
    int raceLastSlot_ = kNoSlot;  // the last coin place laid in this flight
    fl::GameObject* LastShownPiece();
    void PlayEat(const std::vector<fl::Ref<fl::GameObject>>& pool, const fl::Vec3& point, bool coin);
    static fl::ParticleSystem* FirstChildParticles(fl::GameObject& effect);

    std::vector<fl::GameObject*> candidates_;  // reused: no allocation while laying items
};

}  // namespace game
