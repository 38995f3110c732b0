// What the items ask of the track above them: obstacles and the streamed pieces are the track's.
// The track sets these when the game's layers are joined (JoinTrack, at registration). Unset, an
// alternative that is an obstacle is rolled as a plain object and sky pick-ups stay on their spawner.
#pragma once

#include <functional>

namespace fl {
class GameObject;
}

namespace game {

struct ItemHooks {
    // Rolls `other` as an obstacle when it is one and says so; false (nothing done) when it is not.
    static inline std::function<bool(fl::GameObject& other)> rollObstacle;
    // The shown piece furthest ahead, which sky pick-ups travel with; null when there is none.
    static inline std::function<fl::GameObject*()> furthestPiece;
};

}  // namespace game
