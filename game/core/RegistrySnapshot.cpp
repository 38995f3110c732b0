// Registry fields worth reading from outside a run.
#include "game/core/RegistrySnapshot.h"

#include "game/core/ModulesController.h"

namespace game {

// Copies static fields of ModulesController into JSON objects at the moment of the call; nothing
// here changes the registry, and a returned object does not follow later changes. One function
// covers stored totals, settings, the track resume point and run counters, the other the mission
// and challenge data. Both can be called without a run or a page object, since they read static
// members only.
nlohmann::json RegistrySnapshot() {
    using MC = ModulesController;
    // The braces become a JSON object only because each element is a pair that starts with a
    // string; one element of another shape would turn the whole value into an array. statusGame is
    // written as its number, so readers depend on the order of the StatusGame values.
    return {
        // stored totals and choices
        {"totalCoin", MC::totalCoin},
        {"totalKey", MC::totalKey},
        {"totalScore", MC::totalScore},
        {"totalSkis", MC::totalSkis},
        {"totalHeadStart", MC::totalHeadStart},
        {"totalScoreBooster", MC::totalScoreBooster},
        {"codeHeroUse", MC::codeHeroUse},
        {"codeSkisUse", MC::codeSkisUse},
        {"listHeroUnlock", MC::listHeroUnlock},
        {"listSkisUnlock", MC::listSkisUnlock},
        {"gameGuide", MC::gameGuide},
        {"bonusFirst", MC::bonusFirst},
        {"totalUseGame", MC::totalUseGame},
        // settings
        {"indexLanguage", MC::indexLanguage},
        {"volumeBackground", MC::volumeBackground},
        {"volumeAction", MC::volumeAction},
        {"reducedEffect", MC::reducedEffect},
        {"valueSensitivity", MC::valueSensitivity},
        {"curvedWorld", MC::curvedWorld},
        // track resume point
        {"indexTypeTerrain", MC::indexTypeTerrain},
        {"indexRunTerrain", MC::indexRunTerrain},
        {"pointRunTerrain", MC::pointRunTerrain},
        {"listCodeTerrain", MC::listCodeTerrain},
        // the run
        {"statusGame", static_cast<int>(MC::statusGame)},
        {"scorePlayer", MC::scorePlayer},
        {"coinPlayer", MC::coinPlayer},
        {"xPointPlayer", MC::xPointPlayer},
        {"speedGame", MC::speedGame},
        {"distanceEnemy", MC::distanceEnemy},
        {"timeSaveMe", MC::timeSaveMe},
    };
}

nlohmann::json MissionsSnapshot() {
    using MC = ModulesController;
    // These keys repeat the registry's field names by hand, so renaming a field leaves its key as
    // it was.
    return {
        {"dataMissionsUse", MC::dataMissionsUse},
        {"dataMissionsOld", MC::dataMissionsOld},
        {"runItemMissions", MC::runItemMissions},
        {"totalItemMissions", MC::totalItemMissions},
        {"dataChallengeUse", MC::dataChallengeUse},
        {"dataChallengeOld", MC::dataChallengeOld},
        {"listTextColect", MC::listTextColect},
    };
}

}  // namespace game
