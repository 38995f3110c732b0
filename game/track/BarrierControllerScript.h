// An obstacle on a terrain piece: rolled at each piece reset (shown, replaced by its alternative or
// hidden), driven toward the runner when it moves on its own (oncoming trains), sounding its horn
// once as it comes near, and removed once it is far behind.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/items/PlacementDraws.h"

namespace fl {
class GameObject;
}

namespace game {

class BarrierControllerScript : public fl::Component {
public:
    float lengthBarrier = 0;
    int percentShow = 100;
    float speedMove = 0;
    fl::Ref<fl::GameObject> objectOther;
    float farMoreHide = 0;
    fl::Ref<fl::GameObject> listLights;
    fl::AssetRef<fl::AudioClip> audioHorn;
    int percentPlay = 100;
    float distancePlay = 70;
    bool statusPlay = false;
    bool startNow = false;
    // Where the roll and the horn take their chances (keyed by its piece on a race's track).
    PlacementDraws draws;

    // The roll.
    void CallStart();
    void FixedUpdate() override;

    float NearEdge() const;

    template <class V>
    void Visit(V& v) {
        v.Field("lengthBarrier", lengthBarrier);
        v.Field("percentShow", percentShow);
        v.Field("speedMove", speedMove);
        v.Field("objectOther", objectOther);
        v.Field("farMoreHide", farMoreHide);
        v.Field("listLights", listLights);
        v.Field("audioHorn", audioHorn);
        v.Field("percentPlay", percentPlay);
        v.Field("distancePlay", distancePlay);
        v.Method("CallStart", &BarrierControllerScript::CallStart);
    }

private:
    void Hide();
    void DecideHorn();
};

}  // namespace game
