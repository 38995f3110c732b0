// What the items ask of the track above them: obstacles and the streamed pieces are the track's.
// The track sets these when the game's layers are joined (JoinTrack, at registration). Unset, an
// alternative that is an obstacle is rolled as a plain object and sky pick-ups stay on their spawner.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace fl {
class GameObject;
}

namespace game {

// A point of a race's track: the race's seed and how far along its track the point lies.
struct RaceTrackPoint {
    std::uint32_t seed = 0;
    double distance = 0;
};

struct ItemHooks {
    // Rolls `other` as an obstacle when it is one and says so; false (nothing done) when it is not.
    static inline std::function<bool(fl::GameObject& other)> rollObstacle;
    // The shown piece furthest ahead, which sky pick-ups travel with; null when there is none.
    static inline std::function<fl::GameObject*()> furthestPiece;
    // Where world z lies on a race's track running forward; nothing outside a race (or unset).
    static inline std::function<std::optional<RaceTrackPoint>(float z)> raceTrackAt;
};

}  // namespace game
