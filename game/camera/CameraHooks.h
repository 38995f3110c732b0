// What the follow camera asks of the runner it follows. The runner sets this when the game's layers
// are joined (JoinRunner, at registration); unset, no followed object counts as hidden.
#pragma once

#include <functional>

namespace fl {
class GameObject;
}

namespace game {

struct CameraHooks {
    // Whether `followed` is a runner hidden for the transfer to the bonus road (the camera then keeps
    // its offset instead of lowering itself under a roof).
    static inline std::function<bool(const fl::GameObject& followed)> followedHiddenForBonus;
};

}  // namespace game
