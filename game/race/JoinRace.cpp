// The race layer's components and hooks.
#include "game/race/JoinRace.h"

#include "engine/content/Registration.h"
#include "game/flow/PageMainGameController.h"
#include "game/race/ButtonRoom.h"
#include "game/race/ColorBGWinLoseHandler.h"
#include "game/race/MessageFindOpponentController.h"
#include "game/race/MessageNetworkController.h"
#include "game/race/MessageResultOnline.h"
#include "game/race/MessageRoomController.h"
#include "game/race/OnlineRaceController.h"
#include "game/race/RunEffectViewEnemyHandler.h"
#include "game/race/SendViewEnemyNewScript.h"
#include "game/runner/RunnerHooks.h"

namespace game {

void RegisterRaceComponents() {
    fl::RegisterComponent<OnlineRaceController>("OnlineRaceController");
    fl::RegisterComponent<MessageFindOpponentController>("MessageFindOpponentController");
    fl::RegisterComponent<MessageNetworkController>("MessageNetworkController");
    fl::RegisterComponent<ButtonRoom>("ButtonRoom");
    fl::RegisterComponent<MessageRoomController>("MessageRoomController");
    fl::RegisterComponent<RunEffectViewEnemyHandler>("RunEffectViewEnemyHandler");
    fl::RegisterComponent<MessageResultOnline>("MessageResultOnline");
    fl::RegisterComponent<SendViewEnemyNewScript>("SendViewEnemyNewScript");
    fl::RegisterComponent<ColorBGWinLoseHandler>("ColorBGWinLoseHandler");
}

void JoinRace() {
    // In a race the end of the run is the server's to judge: the race controller reports it and
    // the verdict brings the result box, so neither the continue offer nor the result pages come.
    auto crashPlayedOut = RunnerHooks::crashPlayedOut;
    RunnerHooks::crashPlayedOut = [crashPlayedOut] {
        if (OnlineRaceController::RunIsRace()) {
            if (auto* page = PageMainGameController::Main()) page->ButtonStopRecord();
            return;
        }
        if (crashPlayedOut) crashPlayedOut();
    };
    auto leftTheTrack = RunnerHooks::leftTheTrack;
    RunnerHooks::leftTheTrack = [leftTheTrack] {
        if (OnlineRaceController::RunIsRace()) return;
        if (leftTheTrack) leftTheTrack();
    };
}

}  // namespace game
