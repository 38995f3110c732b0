// Launch bookkeeping at start-up.
#include "game/loading/LoadDataGame.h"

#include "engine/time/Time.h"
#include "game/persistence/LaunchBookkeeping.h"

namespace game {

// The desktop has no display sleep timeout of the game's own to leave alone; only the time scale.
void LoadDataGame::Awake() {
    fl::Time::SetTimeScale(1);
    LaunchBookkeeping::Run();
}

}  // namespace game
