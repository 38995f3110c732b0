// AudioListener: where spatial sounds are heard from; put it on the active camera's object. The
// one switched on last is used.
#pragma once

#include "engine/core/Component.h"

namespace fl {

class AudioListener : public Component {
  public:
    template <class V>
    void Visit(V&) {}
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fl
