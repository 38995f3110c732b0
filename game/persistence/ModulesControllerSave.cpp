// The registry's save operations: one protected entry per call, each flushed at once.
#include "game/persistence/ModulesControllerSave.h"

#include <charconv>
#include <utility>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/SaveFormats.h"
#include "game/persistence/SaveLoadDataController.h"
#include "server/InputRules.h"

namespace game {

using MC = ModulesController;

namespace {

// Writes registry values to the store, where LoadDataSave finds them at the next launch. A caller
// changes the ModulesController field first and then calls the matching save, which turns the
// value into text and passes it through Store as a protected entry. Entry names and text forms are
// shared with the loader, so a change on one side alone makes the value read as absent or wrong.
// The date stamps and reward clocks bypass Store and go to PlayerPrefs as plain entries.
void Store(const std::string& name, const std::string& value) {
    SaveLoadDataController::SaveData(name, value, true);
}
void StoreInt(const std::string& name, int value) {
    Store(name, SaveFormats::Decimal(value));
}

}  // namespace

// The total is a float in the registry but a whole number in the store; the loader turns it back
// into a float.
void ModulesControllerSave::SaveScore() {
    StoreInt("SaveScore", SaveFormats::RoundHalfEven(MC::totalScore));
}
void ModulesControllerSave::SaveCoin() {
    StoreInt("SaveCoin", MC::totalCoin);
}
void ModulesControllerSave::SaveKey() {
    StoreInt("SaveKey", MC::totalKey);
}
// A count of 0 has to be written like any other: the loader reads a missing entry as the gift of
// 5, so a player who used the last one would get five back.
void ModulesControllerSave::SaveSkis() {
    StoreInt("SaveSkis", MC::totalSkis);
}
// As with the skis, 0 must be stored, since a missing entry reads as 3.
void ModulesControllerSave::SaveHeadStart() {
    StoreInt("SaveHeadStart", MC::totalHeadStart);
}
void ModulesControllerSave::SaveScoreBooster() {
    StoreInt("SaveScoreBooster", MC::totalScoreBooster);
}
void ModulesControllerSave::SaveBodyHero() {
    Store("SaveBodyHero", MC::codeHeroUse);
}
void ModulesControllerSave::SaveSkisHero() {
    Store("SaveSkisHero", MC::codeSkisUse);
}
// The whole list goes into one entry, which the loader splits again; a missing entry reads as the
// single code 001.
void ModulesControllerSave::SaveListHeroUnlock() {
    Store("SaveHeroUnlock", SaveFormats::CodeList(MC::listHeroUnlock));
}
void ModulesControllerSave::SaveListSkisUnlock() {
    Store("SaveSkisUnlock", SaveFormats::CodeList(MC::listSkisUnlock));
}
void ModulesControllerSave::SaveLevelRocket() {
    StoreInt("SaveLevelRocket", MC::levelUpgradeRocket);
}
void ModulesControllerSave::SaveLevelPower() {
    StoreInt("SaveLevelPower", MC::levelUpgradePower);
}
void ModulesControllerSave::SaveLevelMagnet() {
    StoreInt("SaveLevelMagnet", MC::levelUpgradeMagnet);
}
void ModulesControllerSave::SaveLevelXPoint() {
    StoreInt("SaveLevelXPoint", MC::levelUpgradeXPoint);
}
void ModulesControllerSave::SaveLevelCable() {
    StoreInt("SaveLevelCable", MC::levelUpgradeCable);
}
void ModulesControllerSave::SaveLevelSkis() {
    StoreInt("SaveLevelSkis", MC::levelUpgradeSkis);
}

// Writes the settings together, one entry each. The loader checks the ranges of the volumes,
// effect level, sensitivity, country and curved world values: a sensitivity of 120 would be stored
// here but read back as the default 60, because its range is 0 to 100.
void ModulesControllerSave::SaveSettingValue() {
    // Without the language tables there is no code to store; the stored choice is left as it is.
    if (MC::languageShortCode) Store("SaveSetLanguage", MC::languageShortCode(MC::indexLanguage));
    StoreInt("SaveSetVolumeBG", MC::volumeBackground);
    StoreInt("SaveSetVolumeAT", MC::volumeAction);
    StoreInt("SaveReducedEffect", MC::reducedEffect);
    StoreInt("SaveSkyEffect", MC::skyEffect);
    StoreInt("SaveSensitivity", MC::valueSensitivity);
    StoreInt("SaveCountryEnemy", MC::countryEnemy);
    StoreInt("SaveCurvedWorld", MC::curvedWorld);
}

// The loader reads this value before it runs the start-up language choice; a missing entry reads
// as 1.
void ModulesControllerSave::SaveCheckLanguage() {
    StoreInt("SaveCheckLanguage", MC::autoCheckLang);
}
void ModulesControllerSave::SaveRateGame() {
    StoreInt("SaveRateGame", MC::clickRate);
}
void ModulesControllerSave::SaveGameGuide() {
    Store("SaveGameGuide", MC::gameGuide);
}
void ModulesControllerSave::SaveDataMissions() {
    Store("SaveDataMissions", MC::dataMissionsUse);
}
void ModulesControllerSave::SaveDataMissionsOld() {
    Store("SaveDataMissionsOld", MC::dataMissionsOld);
}
void ModulesControllerSave::SaveDataChallenge() {
    Store("SaveDataChallenge", MC::dataChallengeUse);
}
void ModulesControllerSave::SaveDataChallengeOld() {
    Store("SaveDataChallengeOld", MC::dataChallengeOld);
}
// Stores the registry's name as it stands; cleaning happens in SetNamePlay and again in the
// loader.
void ModulesControllerSave::SaveNetworkNamePlay() {
    Store("NetworkNamePlay", MC::namePlayOnline);
}
// Takes a typed name. When nothing is left after cleaning it returns false, and both the registry
// and the store keep the old name.
bool ModulesControllerSave::SetNamePlay(std::string_view typed) {
    std::string name = fl::server::CleanNameOrEmpty(typed);
    if (name.empty()) return false;
    // The copy must come before the move below, which empties the local name. Both fields get the
    // same text, as they do in the loader.
    MC::namePlayOnline = name;
    MC::fbName = std::move(name);
    SaveNetworkNamePlay();
    return true;
}
// The loader removes spaces from this name and makes up a random one when nothing is left.
void ModulesControllerSave::SaveNetworkNameRoom() {
    Store("NetworkNameRoom", MC::nameRoomOnline);
}
void ModulesControllerSave::SaveCodeCountry() {
    // No country is stored as no entry, which the loader reads as an empty code.
    if (MC::codeCountry.empty())
        SaveLoadDataController::DeleteVar("CodeCountry");
    else
        Store("CodeCountry", MC::codeCountry);
}
void ModulesControllerSave::SaveBonusWinFirst() {
    // The order is fixed by the loader, which takes the parts back by position: first, win, total.
    Store("SaveBonusWinFirst", SaveFormats::BonusTriple({MC::bonusFirst, MC::bonusWin, MC::totalWin}));
}
// When the version code changes, the loader deletes this entry along with the run index, run point
// and terrain codes, so the position in the terrain restarts from the defaults.
void ModulesControllerSave::SaveIndexTypeTerrain() {
    StoreInt("SaveIndexTypeTerrain", MC::indexTypeTerrain);
}
void ModulesControllerSave::SaveIndexRunTerrain() {
    StoreInt("SaveIndexRunTerrain", MC::indexRunTerrain);
}
void ModulesControllerSave::SavePointRunTerrain() {
    Store("SavePointRunTerrain", SaveFormats::Thousandths(MC::pointRunTerrain));
}
void ModulesControllerSave::SavePointHeroTerrain() {
    Store("SavePointHeroTerrain", SaveFormats::Thousandths(MC::pointHeroTerrain));
}
void ModulesControllerSave::SaveCodeRunTerrain() {
    Store("SaveCodeRunTerrain", MC::listCodeTerrain);
}

// Takes a resume position as four floats: terrain type, run index, run point, hero point. For
// example {2, 5, 12.5, 3} gives type 2, run 5 and the points 12.5 and 3. The registry is updated
// in full before the five entries are written, as each save reads its value from there.
void ModulesControllerSave::UpdateIndexRunTerrain(const std::array<float, 4>& point,
                                                  const std::string& codes) {
    const int runIndex = SaveFormats::RoundHalfEven(point[1]);
    // A negative index, such as -1, leaves the registry and the store untouched; the test is on
    // the rounded value, so -0.4 becomes 0 and is accepted.
    if (runIndex < 0) return;
    MC::indexTypeTerrain = SaveFormats::RoundHalfEven(point[0]);
    MC::indexRunTerrain = runIndex;
    MC::pointRunTerrain = point[2];
    MC::pointHeroTerrain = point[3];
    MC::listCodeTerrain = codes;
    SaveIndexTypeTerrain();
    SaveIndexRunTerrain();
    SavePointRunTerrain();
    SavePointHeroTerrain();
    SaveCodeRunTerrain();
}

void ModulesControllerSave::SaveNewDateTime(const std::string& prefix) {
    // Read once, so that the six parts belong to the same moment.
    const fl::LocalDateTime now = fl::LocalClock::Now();
    fl::PlayerPrefs::SetInt(prefix + "Year", now.year);
    fl::PlayerPrefs::SetInt(prefix + "Month", now.month);
    fl::PlayerPrefs::SetInt(prefix + "Day", now.day);
    fl::PlayerPrefs::SetInt(prefix + "Hour", now.hour);
    fl::PlayerPrefs::SetInt(prefix + "Minute", now.minute);
    fl::PlayerPrefs::SetInt(prefix + "Second", now.second);
    fl::PlayerPrefs::Save();
}

// Each missing part is filled from the current time, so with no parts stored the result is now,
// and with only a year stored it is today's date and time in that year.
fl::LocalDateTime ModulesControllerSave::LoadOldDateTime(const std::string& prefix) {
    const fl::LocalDateTime now = fl::LocalClock::Now();
    return {fl::PlayerPrefs::GetInt(prefix + "Year", now.year),
            fl::PlayerPrefs::GetInt(prefix + "Month", now.month),
            fl::PlayerPrefs::GetInt(prefix + "Day", now.day),
            fl::PlayerPrefs::GetInt(prefix + "Hour", now.hour),
            fl::PlayerPrefs::GetInt(prefix + "Minute", now.minute),
            fl::PlayerPrefs::GetInt(prefix + "Second", now.second)};
}

// Stores the start as UTC seconds, independent of the device's time zone, and as text, so the
// 64-bit count need not fit an int entry.
void ModulesControllerSave::SaveRewardStart(const std::string& prefix) {
    fl::PlayerPrefs::SetString(RewardStartKey(prefix), std::to_string(fl::LocalClock::NowUtcSeconds()));
    fl::PlayerPrefs::Save();
}

// Tries the seconds text first, then the older six-part form, then the current time. That last
// value is not stored, so until a start is saved each call returns a new now.
std::int64_t ModulesControllerSave::LoadRewardStart(const std::string& prefix) {
    const std::string stored = fl::PlayerPrefs::GetString(RewardStartKey(prefix));
    if (!stored.empty()) {
        std::int64_t seconds = 0;
        const auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), seconds);
        // Both tests are needed: from_chars stops without an error at the first non-digit, so
        // "123abc" parses as 123 with end short of the text, while a number too large for 64 bits
        // is reported in ec.
        if (ec == std::errc() && end == stored.data() + stored.size()) return seconds;
        // Not a number (hand-edited): read as absent, so the older form or now decides.
    }
    // One part is enough to count as the older form, as LoadOldDateTime fills in the others.
    bool older = false;
    for (const char* part : {"Year", "Month", "Day", "Hour", "Minute", "Second"})
        older = older || fl::PlayerPrefs::HasKey(prefix + part);
    if (!older) return fl::LocalClock::NowUtcSeconds();
    return fl::LocalClock::UtcSeconds(LoadOldDateTime(prefix));
}

}  // namespace game
