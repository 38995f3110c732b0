// The start-up loader: fills the registry from the store once per launch, in the catalogue's order.
#include <algorithm>
#include <cstdio>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveFormats.h"
#include "game/persistence/SaveLoadDataController.h"
#include "server/InputRules.h"

namespace game {

using MC = ModulesController;

namespace {

// A protected entry's text, or `absent` when it is missing or fails its check.
std::string Text(const std::string& name, const std::string& absent) {
    std::string text = SaveLoadDataController::LoadData(name, true);
    return text.empty() ? absent : text;
}

int Number(const std::string& name, int absent) {
    const std::string text = SaveLoadDataController::LoadData(name, true);
    return text.empty() ? absent : MC::IntParseFast(text);
}

// A counted item the player owns: a tampered entry reads as 0, not as the fresh-install gift its
// absence would give (editing the store must not hand out 5 hoverboards or 3 head starts).
int Counted(const std::string& name, int absent) {
    if (SaveLoadDataController::IsTampered(name)) return 0;
    return Number(name, absent);
}

float ThousandthsEntry(const std::string& name) {
    const std::string text = SaveLoadDataController::LoadData(name, true);
    return text.empty() ? 0.0f : SaveFormats::ParseThousandths(text);
}

// A stored country code is two capital Latin letters; anything else reads as no country.
std::string CountryCode(const std::string& text) {
    const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    return text.size() == 2 && capital(text[0]) && capital(text[1]) ? text : std::string();
}

std::string WithoutSpaces(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

void CheckVersion() {
    if (fl::PlayerPrefs::GetInt("SaveVersionCode", 0) == MC::versionCode) return;
    // The stale entries go first: a crash in between then repeats the clean-up on the next launch
    // instead of leaving an old layout marked as current.
    for (const char* name :
         {"SaveIndexTypeTerrain", "SaveIndexRunTerrain", "SavePointRunTerrain", "SaveCodeRunTerrain"})
        SaveLoadDataController::DeleteVar(name);
    fl::PlayerPrefs::SetInt("SaveVersionCode", MC::versionCode);
    fl::PlayerPrefs::Save();
}

void CheckDay() {
    const fl::LocalDateTime today = fl::LocalClock::Now();
    const bool sameDay = SaveFormats::IsSameDay(Text("SaveOldDay", "1;1;2000"), today);
    MC::newMissions = MC::newChallenge = !sameDay;
    if (!sameDay) SaveLoadDataController::SaveData("SaveOldDay", SaveFormats::DayStamp(today), true);
}

void LoadTotalsAndChoices() {
    MC::totalScore = static_cast<float>(Number("SaveScore", SaveFormats::RoundHalfEven(MC::totalScore)));
    MC::totalCoin = Number("SaveCoin", 0);
    MC::totalKey = Number("SaveKey", 0);
    MC::totalSkis = Counted("SaveSkis", 5);
    MC::totalHeadStart = Counted("SaveHeadStart", 3);
    MC::totalScoreBooster = Counted("SaveScoreBooster", 0);
    MC::codeHeroUse = Text("SaveBodyHero", "001");
    MC::codeSkisUse = Text("SaveSkisHero", "001");
    MC::levelUpgradeRocket = Number("SaveLevelRocket", 0);
    MC::levelUpgradePower = Number("SaveLevelPower", 0);
    MC::levelUpgradeMagnet = Number("SaveLevelMagnet", 0);
    MC::levelUpgradeXPoint = Number("SaveLevelXPoint", 0);
    MC::levelUpgradeCable = Number("SaveLevelCable", 0);
    MC::levelUpgradeSkis = Number("SaveLevelSkis", 0);
    MC::listHeroUnlock = SaveFormats::SplitCodeList(Text("SaveHeroUnlock", "001"));
    MC::listSkisUnlock = SaveFormats::SplitCodeList(Text("SaveSkisUnlock", "001"));
}

// A stored setting outside the values its control can give (a damaged or hand-edited store) is
// read as its default; the player sees nothing, a debug line says what was stored.
int Setting(const std::string& name, int absent, int lowest, int highest) {
    const int value = Number(name, absent);
    if (value >= lowest && value <= highest) return value;
    std::fprintf(stderr, "debug: stored %s %d is out of range %d..%d; %d is used\n", name.c_str(), value, lowest,
                 highest, absent);
    return absent;
}

void LoadSettings() {
    MC::autoCheckLang = Number("SaveCheckLanguage", 1);
    if (MC::startUpLanguageChoice) MC::startUpLanguageChoice();
    MC::volumeBackground = Setting("SaveSetVolumeBG", 1, 0, 1);
    MC::volumeAction = Setting("SaveSetVolumeAT", 1, 0, 1);
    MC::reducedEffect = Setting("SaveReducedEffect", 0, 0, 2);
    MC::valueSensitivity = Setting("SaveSensitivity", 60, 0, 100);
    MC::countryEnemy = Setting("SaveCountryEnemy", 1, 0, 1);
    MC::curvedWorld = Setting("SaveCurvedWorld", 1, 0, 1);
    MC::clickRate = Number("SaveRateGame", 0);
}

void LoadTerrainResume() {
    MC::indexTypeTerrain = Number("SaveIndexTypeTerrain", 0);
    MC::indexRunTerrain = Number("SaveIndexRunTerrain", 0);
    MC::pointRunTerrain = ThousandthsEntry("SavePointRunTerrain");
    MC::pointHeroTerrain = ThousandthsEntry("SavePointHeroTerrain");
    MC::listCodeTerrain = Text("SaveCodeRunTerrain", "");
}

}  // namespace

void ModulesControllerSave::LoadDataSave() {
    SaveLoadDataController::UseDeviceKey();
    LoadTotalsAndChoices();
    LoadSettings();
    CheckVersion();
    LoadTerrainResume();
    MC::gameGuide = Text("SaveGameGuide", "YES");
    CheckDay();
    MC::dataMissionsUse = Text("SaveDataMissions", "");
    MC::dataChallengeUse = Text("SaveDataChallenge", "");
    MC::dataMissionsOld = Text("SaveDataMissionsOld", "");
    MC::dataChallengeOld = Text("SaveDataChallengeOld", "");
    // The player's name, cleaned as the score server cleans it (inner spaces kept, one apart), so
    // the name shown on the boards is the one typed; it is also the name the scores go out with.
    MC::namePlayOnline = fl::server::CleanNameOrEmpty(Text("NetworkNamePlay", ""));
    if (MC::namePlayOnline.empty()) MC::namePlayOnline = MC::RandomName("Play");
    MC::fbName = MC::namePlayOnline;
    MC::nameRoomOnline = WithoutSpaces(Text("NetworkNameRoom", ""));
    if (MC::nameRoomOnline.empty()) MC::nameRoomOnline = MC::RandomName("Room");
    MC::codeCountry = CountryCode(Text("CodeCountry", ""));
    const auto bonus = SaveFormats::ParseBonusTriple(Text("SaveBonusWinFirst", "0;0;0"));
    MC::bonusFirst = bonus[0];
    MC::bonusWin = bonus[1];
    MC::totalWin = bonus[2];
}

}  // namespace game
