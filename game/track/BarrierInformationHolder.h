// On every collider the runner can hit: what kind of obstacle it is, for the runner's contact rules.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/GameTypes.h"

namespace fl {
class GameObject;
}

namespace game {

class BarrierInformationHolder : public fl::Component {
public:
    bool supportSkis = false;
    TypeBarrier typeBarrier = TypeBarrier::normal;
    TypeFalling typeFalling = TypeFalling::back;
    bool isWallLeft = false;
    bool isWallRight = false;
    bool neverDestroy = false;
    fl::Ref<fl::GameObject> parentBarrier;  // deactivated when the obstacle is cleared

    void Start() override;

    template <class V>
    void Visit(V& v) {
        v.Field("supportSkis", supportSkis);
        v.Field("typeBarrier", typeBarrier);
        v.Field("typeFalling", typeFalling);
        v.Field("isWallLeft", isWallLeft);
        v.Field("isWallRight", isWallRight);
        v.Field("neverDestroy", neverDestroy);
        v.Field("parentBarrier", parentBarrier);
    }
};

}  // namespace game
