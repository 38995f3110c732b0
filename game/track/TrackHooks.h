// What the track asks of the runner above it. The runner sets this when the game's layers are joined
// (JoinRunner, at registration); unset, the track reads the ground under the runner as 0.
#pragma once

#include <functional>

namespace game {

struct TrackHooks {
    // The ground height under the runner, as the runner's own probe finds it (0 without a runner);
    // the track's snapshot stores it so the menu can stand the runner on it again.
    static inline std::function<float()> groundUnderRunner;
};

}  // namespace game
