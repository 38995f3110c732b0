// The loading scene's first job: normal game speed, count the launch, stamp the first-launch
// reward clocks and load every stored value into the registry, as soon as the scene is built.
#pragma once

#include "engine/core/Component.h"

namespace game {

class LoadDataGame : public fl::Component {
public:
    void Awake() override;
    template <class V>
    void Visit(V&) {}
};

}  // namespace game
