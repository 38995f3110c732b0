// On the curved-world controller object of the main scene: the stored curved-world switch decides
// when the scene starts whether the world is bent (the object stays on) or straight (it switches
// itself off; the settings dialog switches the object back on). The bend itself is the engine's
// CurvedWorld on the same object; its values stay as the scene sets them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/CurvedWorld.h"

namespace game {

class CurvedControllerScript : public fl::Component {
  public:
    fl::Ref<fl::CurvedWorld> curvedWorld;  // the bend controller on this object, found when created

    template <class V>
    void Visit(V&) {}

    void Awake() override;
};

}  // namespace game
