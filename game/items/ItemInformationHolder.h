// A pick-up in the lanes (coin, key, power-up, token, gate...): rolled at each piece reset, its
// visual kept hidden until it comes within reach, spun while live, and hidden once left behind.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/ModulesController.h"
#include "game/items/PlacementDraws.h"

namespace fl {
class GameObject;
}

namespace game {

class ItemInformationHolder : public fl::Component {
public:
    TypeItems typeItem = TypeItems::coin;
    int percentShow = 100;
    fl::Ref<fl::GameObject> objectOther;
    fl::Ref<fl::GameObject> pointFllow;
    fl::Ref<fl::GameObject> meshShow;
    float speedRotate = 50;
    bool heightItem = false;
    std::string valueText;
    int indexText = -1;
    bool checkShowItems = false;
    bool startNow = false;

    void CallStart();
    void ResetItem();
    void FixedUpdate() override;
    void UpdateShowItems();

    template <class V>
    void Visit(V& v) {
        v.Field("typeItem", typeItem);
        v.Field("percentShow", percentShow);
        v.Field("objectOther", objectOther);
        v.Field("pointFllow", pointFllow);
        v.Field("meshShow", meshShow);
        v.Field("speedRotate", speedRotate);
        v.Field("heightItem", heightItem);
        v.Field("valueText", valueText);
        v.Field("indexText", indexText);
        v.Method("CallStart", &ItemInformationHolder::CallStart);
        v.Method("ResetItem", &ItemInformationHolder::ResetItem);
    }

    // Where the roll takes its chance (keyed by its piece on a race's track).
    PlacementDraws draws;
    // A magnet pulling this coin (set and cleared by the magnet).
    bool pulledByMagnet = false;

private:
    void Hide();
    void SetVisualActive(bool active);
    bool ShowAfterRoll();
    bool ShowModel(const fl::GameObject* model);
    float meshAngle_ = 0;
};

// Rolls an alternative (an item's or an obstacle's other object): its obstacle roll when it is an
// obstacle (asked of the track through ItemHooks::rollObstacle), else its item roll, else each
// direct child's item roll.
void RollAlternative(fl::GameObject& other);

// Whether a track rebuilt outside play may show something standing `ahead` units in front of the
// runner (nothing within take-off range of a standing or landing runner); obstacles ask it too.
bool MayShowOutsidePlay(float ahead);

}  // namespace game
