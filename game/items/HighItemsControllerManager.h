// The sky spawner on the pool object that outlives scene loads: while the runner flies it lays a
// winding line of pooled coins ahead in the sky, with now and then a few power-ups beside it, and
// it owns the small pools of sparkle and pick-up effects.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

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
    // Activates `object` at (x, height, far), rolls it and lets it travel with the piece furthest ahead.
    void Place(fl::GameObject& object, float x);
    fl::GameObject* LastShownPiece();
    void PlayEat(const std::vector<fl::Ref<fl::GameObject>>& pool, const fl::Vec3& point, bool coin);
    static fl::ParticleSystem* FirstChildParticles(fl::GameObject& effect);

    std::vector<fl::GameObject*> candidates_;  // reused: no allocation while laying items
};

}  // namespace game
