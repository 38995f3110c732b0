// The online race's components, and its answers to the runner's hooks during a race.
#pragma once

namespace game {

// Registers the lobby, dialogs, rival view and live picture components by name.
void RegisterRaceComponents();
// After the flow's hooks are set: a race's crash offers no continue and a race's end goes to the
// server, not to the result pages.
void JoinRace();

}  // namespace game
