// The items' hooks answered by the track.
#include "game/track/JoinTrack.h"

#include "engine/core/GameObject.h"
#include "game/items/ItemHooks.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/TerrainController.h"

namespace game {

// Installs three callbacks through which item code can query the track. Each looks up what it
// needs when called, so they can be set before a track exists, and each has an answer for finding
// nothing: false, null or no value.
void JoinTrack() {
    ItemHooks::rollObstacle = [](fl::GameObject& other) {
        auto* barrier = other.GetComponent<BarrierControllerScript>();
        if (barrier) barrier->CallStart();
        return barrier != nullptr;
    };
    ItemHooks::furthestPiece = []() -> fl::GameObject* {
        const TerrainController* track = TerrainController::Main();
        if (!track || track->listShowTerrain.empty()) return nullptr;
        return track->listShowTerrain.back().Get();
    };
    ItemHooks::raceTrackAt = [](float z) -> std::optional<RaceTrackPoint> {
        const TerrainController* track = TerrainController::Main();
        // A point needs both a race seed and a distance at z; lacking either, the caller gets no
        // value.
        if (!track || !track->RaceSeed()) return std::nullopt;
        const std::optional<double> distance = track->RaceDistanceAt(z);
        if (!distance) return std::nullopt;
        return RaceTrackPoint{*track->RaceSeed(), *distance};
    };
}

}  // namespace game
