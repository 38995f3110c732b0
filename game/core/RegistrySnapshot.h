// The registry as JSON for the run statistics (--stats): stored totals, settings and run counters,
// under the registry's own field names, so tests and people can read a run.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

nlohmann::json RegistrySnapshot();
// The mission and challenge slots and this run's progress in them ("missions" in --stats).
nlohmann::json MissionsSnapshot();

}  // namespace game
