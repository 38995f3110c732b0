// A holder without a parent obstacle stands for its own object.
#include "game/track/BarrierInformationHolder.h"

#include "engine/core/GameObject.h"

namespace game {

void BarrierInformationHolder::Start() {
    if (!parentBarrier) parentBarrier = &gameObject();
}

}  // namespace game
