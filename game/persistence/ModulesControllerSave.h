// The registry's save catalogue: the start-up loader that fills the registry from the store once per
// launch, one save operation per stored entry (each flushed at once), the terrain-resume save and the
// reward clocks. The fields they read and write are the registry's (core/ModulesController.h); the
// store and its formats are this layer's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/LocalClock.h"

namespace game {

class ModulesControllerSave {
  public:
    static void LoadDataSave();
    static void SaveScore();
    static void SaveCoin();
    static void SaveKey();
    static void SaveSkis();
    static void SaveHeadStart();
    static void SaveScoreBooster();
    static void SaveBodyHero();
    static void SaveSkisHero();
    static void SaveListHeroUnlock();
    static void SaveListSkisUnlock();
    static void SaveLevelRocket();
    static void SaveLevelPower();
    static void SaveLevelMagnet();
    static void SaveLevelXPoint();
    static void SaveLevelCable();
    static void SaveLevelSkis();
    static void SaveSettingValue();
    static void SaveCheckLanguage();
    static void SaveRateGame();
    static void SaveGameGuide();
    static void SaveDataMissions();
    static void SaveDataMissionsOld();
    static void SaveDataChallenge();
    static void SaveDataChallengeOld();
    static void SaveNetworkNamePlay();
    // The name the player typed (on the results page's board or in the lobby): cleaned as the score
    // server cleans names, it becomes namePlayOnline and fbName and is stored. A name with nothing
    // left after cleaning changes nothing and answers false.
    static bool SetNamePlay(std::string_view typed);
    static void SaveNetworkNameRoom();
    // "CodeCountry" holds codeCountry; no country chosen removes the entry (absent is the default).
    static void SaveCodeCountry();
    static void SaveBonusWinFirst();
    static void SaveIndexTypeTerrain();
    static void SaveIndexRunTerrain();
    static void SavePointRunTerrain();
    static void SavePointHeroTerrain();
    static void SaveCodeRunTerrain();
    // The storing half of UpdateIndexRunTerrain: `point` is the track's resume point (type index, run
    // index, run point, runner point), `codes` its code string. A negative run index stores nothing.
    static void UpdateIndexRunTerrain(const std::array<float, 4>& point, const std::string& codes);
    static void SaveNewDateTime(const std::string& prefix);
    static fl::LocalDateTime LoadOldDateTime(const std::string& prefix);
    // A reward clock's start in seconds since 1970 UTC, stored under prefix + "StartUtc" as decimal
    // text (plain, like the six-part form): it does not step back at a clock change. The loader
    // reads the six-part local form when only that is stored (an older store), and the current
    // time when neither is.
    static void SaveRewardStart(const std::string& prefix);
    static std::int64_t LoadRewardStart(const std::string& prefix);
    static std::string RewardStartKey(const std::string& prefix) { return prefix + "StartUtc"; }
};

}  // namespace game
