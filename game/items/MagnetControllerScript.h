// On a power-up model (magnet, sneakers, hoverboard): ten times a second it takes revealed coins
// around it and sends them flying to the runner. The magnet takes every coin in reach; sneakers and
// the board only sweep up coins the runner jumped over in its own lane.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace fl {
class Collider;
class GameObject;
}  // namespace fl

namespace game {

enum class TypeMagnet { magnet = 0, sneaker = 1, hoverboard = 2 };

class MagnetControllerScript : public fl::Component {
  public:
    float radiusMagnet = 10;
    float speedMove = 0.1f;  // per fixed step, handed to the coin
    float radiusEnd = 0.1f;
    TypeMagnet typeMagnet = TypeMagnet::magnet;
    float oldTime = 0;

    void FixedUpdate() override;
    // Starts pulling `coinSet` toward `objectFollow`.
    void SetupCoins(fl::GameObject& coinSet, fl::GameObject& objectFollow) const;

    template <class V>
    void Visit(V& v) {
        v.Field("radiusMagnet", radiusMagnet);
        v.Field("speedMove", speedMove);
        v.Field("radiusEnd", radiusEnd);
        v.Field("typeMagnet", typeMagnet);
    }

  private:
    bool YieldsToStrongerMagnet() const;
    std::vector<fl::Collider*> found_;  // reused by every search
};

}  // namespace game
