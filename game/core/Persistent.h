// Marks its object to survive scene loads (objects created once in the loading scene and kept).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace game {

class Persistent : public fl::Component {
public:
    void Awake() override { fl::World::Current().DontDestroyOnLoad(&gameObject()); }
    template <class V>
    void Visit(V&) {}
};

}  // namespace game
