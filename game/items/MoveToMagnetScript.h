// On a coin while a magnet pulls it: the coin leaves its track piece, flies to its target and is
// credited on arrival; it goes back to its piece, hidden, either way.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fl {
class GameObject;
}

namespace game {

class MoveToMagnetScript : public fl::Component {
  public:
    fl::Ref<fl::GameObject> myMagnet;  // the target
    float speedMove = 0.1f;
    float radiusEnd = 0.1f;
    fl::Ref<fl::GameObject> oldParent;

    void Awake() override;
    void FixedUpdate() override;
    void DestroyMe();

    template <class V>
    void Visit(V& v) {
        v.Field("speedMove", speedMove);
        v.Field("radiusEnd", radiusEnd);
        v.Method("DestroyMe", &MoveToMagnetScript::DestroyMe);
    }

  private:
    void SetColliderEnabled(bool enabled);
    bool ended_ = false;
};

}  // namespace game
