// The game's own systems and hooks in the app: the conditions input scripts wait on during a run
// ("statusGame==2", "runnerLane==-1", ...) and, with --autopilot, the bot that plays.
#pragma once

namespace fl {
class World;
struct AppConfig;
}  // namespace fl

namespace game {

void InstallRunSystems(fl::World& world, const fl::AppConfig& config);

}  // namespace game
