// The online result box's button.
#include "game/race/MessageResultOnline.h"

#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/flow/PageMainGameController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/track/TerrainController.h"

namespace game {

using MC = ModulesController;

void MessageResultOnline::UpdateLanguages() {
    SetCaption(textButOkay, AllLanguagesManager::Get("playBonusButton"), false);
}

void MessageResultOnline::ButtonOkayClick() {
    if (TerrainController* track = TerrainController::Main())
        ModulesControllerSave::UpdateIndexRunTerrain(track->GetPointRunTerrain(), track->listCodeTerrain);
    if (MC::scorePlayer > MC::totalScore) {
        MC::totalScore = MC::scorePlayer;
        ModulesControllerSave::SaveScore();
    }
    MC::AddToTotal(MC::totalCoin, MC::coinPlayer);
    ModulesControllerSave::SaveCoin();
    gameObject().SetActive(false);
    MC::autoTapPlay = false;
    MC::PlayAudioClipFree(MC::audioButton, false);
    if (auto* page = PageMainGameController::Main()) page->ResetGame();
}

}  // namespace game
