// The registry's save operations: one protected entry per call, each flushed at once.
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/SaveFormats.h"
#include "game/persistence/SaveLoadDataController.h"

namespace game {

using MC = ModulesController;

namespace {

void Store(const std::string& name, const std::string& value) {
    SaveLoadDataController::SaveData(name, value, true);
}
void StoreInt(const std::string& name, int value) {
    Store(name, SaveFormats::Decimal(value));
}

}  // namespace

void MC::SaveScore() {
    StoreInt("SaveScore", SaveFormats::RoundHalfEven(totalScore));
}
void MC::SaveCoin() {
    StoreInt("SaveCoin", totalCoin);
}
void MC::SaveKey() {
    StoreInt("SaveKey", totalKey);
}
void MC::SaveSkis() {
    StoreInt("SaveSkis", totalSkis);
}
void MC::SaveHeadStart() {
    StoreInt("SaveHeadStart", totalHeadStart);
}
void MC::SaveScoreBooster() {
    StoreInt("SaveScoreBooster", totalScoreBooster);
}
void MC::SaveBodyHero() {
    Store("SaveBodyHero", codeHeroUse);
}
void MC::SaveSkisHero() {
    Store("SaveSkisHero", codeSkisUse);
}
void MC::SaveListHeroUnlock() {
    Store("SaveHeroUnlock", SaveFormats::CodeList(listHeroUnlock));
}
void MC::SaveListSkisUnlock() {
    Store("SaveSkisUnlock", SaveFormats::CodeList(listSkisUnlock));
}
void MC::SaveLevelRocket() {
    StoreInt("SaveLevelRocket", levelUpgradeRocket);
}
void MC::SaveLevelPower() {
    StoreInt("SaveLevelPower", levelUpgradePower);
}
void MC::SaveLevelMagnet() {
    StoreInt("SaveLevelMagnet", levelUpgradeMagnet);
}
void MC::SaveLevelXPoint() {
    StoreInt("SaveLevelXPoint", levelUpgradeXPoint);
}
void MC::SaveLevelCable() {
    StoreInt("SaveLevelCable", levelUpgradeCable);
}
void MC::SaveLevelSkis() {
    StoreInt("SaveLevelSkis", levelUpgradeSkis);
}

void MC::SaveSettingValue() {
    // Without the language tables there is no code to store; the stored choice is left as it is.
    if (languageShortCode) Store("SaveSetLanguage", languageShortCode(indexLanguage));
    StoreInt("SaveSetVolumeBG", volumeBackground);
    StoreInt("SaveSetVolumeAT", volumeAction);
    StoreInt("SaveReducedEffect", reducedEffect);
    StoreInt("SaveSkyEffect", skyEffect);
    StoreInt("SaveSensitivity", valueSensitivity);
    StoreInt("SaveCountryEnemy", countryEnemy);
    StoreInt("SaveCurvedWorld", curvedWorld);
}

void MC::SaveCheckLanguage() {
    StoreInt("SaveCheckLanguage", autoCheckLang);
}
void MC::SaveRateGame() {
    StoreInt("SaveRateGame", clickRate);
}
void MC::SaveGameGuide() {
    Store("SaveGameGuide", gameGuide);
}
void MC::SaveDataMissions() {
    Store("SaveDataMissions", dataMissionsUse);
}
void MC::SaveDataMissionsOld() {
    Store("SaveDataMissionsOld", dataMissionsOld);
}
void MC::SaveDataChallenge() {
    Store("SaveDataChallenge", dataChallengeUse);
}
void MC::SaveDataChallengeOld() {
    Store("SaveDataChallengeOld", dataChallengeOld);
}
void MC::SaveNetworkNamePlay() {
    Store("NetworkNamePlay", namePlayOnline);
}
void MC::SaveNetworkNameRoom() {
    Store("NetworkNameRoom", nameRoomOnline);
}
void MC::SaveBonusWinFirst() {
    Store("SaveBonusWinFirst", SaveFormats::BonusTriple({bonusFirst, bonusWin, totalWin}));
}
void MC::SaveIndexTypeTerrain() {
    StoreInt("SaveIndexTypeTerrain", indexTypeTerrain);
}
void MC::SaveIndexRunTerrain() {
    StoreInt("SaveIndexRunTerrain", indexRunTerrain);
}
void MC::SavePointRunTerrain() {
    Store("SavePointRunTerrain", SaveFormats::Thousandths(pointRunTerrain));
}
void MC::SavePointHeroTerrain() {
    Store("SavePointHeroTerrain", SaveFormats::Thousandths(pointHeroTerrain));
}
void MC::SaveCodeRunTerrain() {
    Store("SaveCodeRunTerrain", listCodeTerrain);
}

void MC::UpdateIndexRunTerrain(const std::array<float, 4>& point, const std::string& codes) {
    const int runIndex = SaveFormats::RoundHalfEven(point[1]);
    if (runIndex < 0) return;
    indexTypeTerrain = SaveFormats::RoundHalfEven(point[0]);
    indexRunTerrain = runIndex;
    pointRunTerrain = point[2];
    pointHeroTerrain = point[3];
    listCodeTerrain = codes;
    SaveIndexTypeTerrain();
    SaveIndexRunTerrain();
    SavePointRunTerrain();
    SavePointHeroTerrain();
    SaveCodeRunTerrain();
}

void MC::SaveNewDateTime(const std::string& prefix) {
    const fl::LocalDateTime now = fl::LocalClock::Now();
    fl::PlayerPrefs::SetInt(prefix + "Year", now.year);
    fl::PlayerPrefs::SetInt(prefix + "Month", now.month);
    fl::PlayerPrefs::SetInt(prefix + "Day", now.day);
    fl::PlayerPrefs::SetInt(prefix + "Hour", now.hour);
    fl::PlayerPrefs::SetInt(prefix + "Minute", now.minute);
    fl::PlayerPrefs::SetInt(prefix + "Second", now.second);
    fl::PlayerPrefs::Save();
}

fl::LocalDateTime MC::LoadOldDateTime(const std::string& prefix) {
    const fl::LocalDateTime now = fl::LocalClock::Now();
    return {fl::PlayerPrefs::GetInt(prefix + "Year", now.year),
            fl::PlayerPrefs::GetInt(prefix + "Month", now.month),
            fl::PlayerPrefs::GetInt(prefix + "Day", now.day),
            fl::PlayerPrefs::GetInt(prefix + "Hour", now.hour),
            fl::PlayerPrefs::GetInt(prefix + "Minute", now.minute),
            fl::PlayerPrefs::GetInt(prefix + "Second", now.second)};
}

}  // namespace game
