// What the runner tells the layers above it (the run flow, the chaser) when its part of a run is
// done: the runner decides when, the layer above decides what follows. The flow sets these when
// the game's layers are joined (JoinFlow, at registration); a hook that is not set does nothing.
#pragma once

#include <functional>
#include <string>

namespace game {

struct RunnerHooks {
    // A fatal crash has played out (its fall clip's delay is over, the game not stopped): the flow
    // offers the continue, or ends the run when there is no offer to make.
    static inline std::function<void()> crashPlayedOut;
    // The runner has left the track (fallen below it or thrown off the side): the run is over at once.
    static inline std::function<void()> leftTheTrack;
    // The game was stopped where the runner stands.
    static inline std::function<void()> gameStopped;
    // The tutorial panel has gone: the mission and challenge panels may show.
    static inline std::function<void()> guideRemoved;
    // The police caught the runner: the chaser closes in.
    static inline std::function<void()> caughtByChaser;
    // The chaser is shown again (after the bonus road, when he was near) or hidden (its transfer).
    static inline std::function<void()> chaserShown;
    static inline std::function<void()> chaserHidden;
    // The last mission token or challenge letter was taken, or a reward box on the bonus road: the bonus
    // of kind `indexBonus` is due.
    static inline std::function<void(int indexBonus, const std::string& title, int valueBonus)> bonusEarned;
};

}  // namespace game
