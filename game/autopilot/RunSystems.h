// The game's own systems and hooks in the app: the conditions input scripts wait on during a run
// ("statusGame==2", "runnerLane==-1", ...) and, with --autopilot, the bot that plays. The game's
// command-line flags are its own: the app parses them and tells RunOptions.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/app/CommandLine.h"

namespace fl {
class World;
}  // namespace fl

namespace game {

struct RunOptions {
    bool autopilot = false;  // --autopilot: the bot plays
    std::string botLog;      // --bot-log FILE: the bot writes down every frame of its play there
    std::string server;      // --server URL: the score server to talk to ("" not given)
    // Whether the game may start a score server of its own when no address is named. The game
    // binary may; tests of the shipped game say so when they want one.
    bool embedServer = false;
};

// The flags the game adds to the command line; each sets its field of `options` when given.
std::vector<fl::CommandLineFlag> RunOptionFlags(RunOptions& options);

void InstallRunSystems(fl::World& world, const RunOptions& options);

// The bot's runs for the run statistics (--stats "bot": each run's seconds, score, top speed and
// what ended it); nothing when the bot does not play.
void AddRunSystemsStats(const fl::World& world, nlohmann::json& stats);

}  // namespace game
