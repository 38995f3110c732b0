// A bonus-road platform that dips when the runner lands on it, rises a little, then drops away.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/items/PlacementDraws.h"

namespace fl {
class GameObject;
}

namespace game {

class BonusRoadDownController : public fl::Component {
public:
    fl::Ref<fl::GameObject> parentTran;  // the platform that moves
    fl::Vec2 timeFall{0.1f, 0.5f};       // pause range before the drop
    float timeDownStart = 0.2f, speedDownStart = 16;
    float timeDownEnd = 0.4f, speedDownEnd = 8;
    float timeDownTrap = 2, speedDownTrap = 70;
    int percentPlay = 100;
    bool statusRun = false;
    float runStart = 0, runEnd = 0, runTrap = 0;
    bool startRunStart = false, startRunEnd = false, startRunTrap = false;
    // Where the trigger and the pause before the drop take their chances (keyed by its piece on a
    // race's track).
    PlacementDraws draws;

    void OnEnable() override;
    void OnCollisionEnter(const fl::Collision& collision) override;
    void Update() override;
    void StartTrap();

    template <class V>
    void Visit(V& v) {
        v.Field("parentTran", parentTran);
        v.Field("timeFall", timeFall);
        v.Field("timeDownStart", timeDownStart);
        v.Field("speedDownStart", speedDownStart);
        v.Field("timeDownEnd", timeDownEnd);
        v.Field("speedDownEnd", speedDownEnd);
        v.Field("timeDownTrap", timeDownTrap);
        v.Field("speedDownTrap", speedDownTrap);
        v.Field("percentPlay", percentPlay);
        v.Method("StartTrap", &BonusRoadDownController::StartTrap);
    }

private:
    void MovePlatform(float dy);
};

}  // namespace game
