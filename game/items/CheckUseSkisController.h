// Shows a hoverboard on the character's back while the player owns one and is not riding one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fl {
class GameObject;
}

namespace game {

class CheckUseSkisController : public fl::Component {
  public:
    fl::Ref<fl::GameObject> boneControllSkis;  // where the ridden board is attached
    fl::Ref<fl::GameObject> meshShowSkis;      // the board carried on the back

    void FixedUpdate() override;

    template <class V>
    void Visit(V& v) {
        v.Field("boneControllSkis", boneControllSkis);
        v.Field("meshShowSkis", meshShowSkis);
    }
};

}  // namespace game
