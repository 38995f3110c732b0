// Registry fields, their class defaults and the utilities that need no scene objects.
#include "game/core/ModulesController.h"

#include "engine/platform/AddressOpener.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"

namespace game {

using MC = ModulesController;

// Defines the registry's value fields, gives them their defaults and implements the calculations
// that need no scene. Four reset functions each cover one group of fields, and ResetValueFields
// runs them together with the two random names. That happens once during static initialization,
// through classDefaultsApplied, and again on each ResetToClassDefaults, which also clears the
// handles, sounds and scene assets. The calculations read tuning values and upgrade levels
// straight from these fields, so their results follow the current registry state.
int MC::totalCoin, MC::totalKey, MC::totalSkis, MC::totalHeadStart, MC::totalScoreBooster;
float MC::totalScore;
std::string MC::codeHeroUse, MC::codeSkisUse, MC::gameGuide, MC::namePlayOnline, MC::nameRoomOnline,
    MC::fbName, MC::codeCountry;
std::vector<std::string> MC::listHeroUnlock, MC::listSkisUnlock;
int MC::levelUpgradePower, MC::levelUpgradeMagnet, MC::levelUpgradeRocket, MC::levelUpgradeXPoint,
    MC::levelUpgradeCable, MC::levelUpgradeSkis, MC::bonusFirst, MC::bonusWin, MC::totalWin;
int MC::indexLanguage, MC::volumeBackground, MC::volumeAction, MC::reducedEffect, MC::skyEffect,
    MC::valueSensitivity, MC::countryEnemy, MC::curvedWorld, MC::clickRate, MC::autoCheckLang,
    MC::totalUseGame;
int MC::indexTypeTerrain, MC::indexRunTerrain;
float MC::pointRunTerrain, MC::pointHeroTerrain;
std::string MC::listCodeTerrain;
StatusGame MC::statusGame;
int MC::coinPlayer, MC::xPointPlayer, MC::numberXpoint, MC::timeSaveMe, MC::totalMysteryBox,
    MC::distanceEnemy, MC::stepGuide;
float MC::scorePlayer, MC::totalScoreNow, MC::speedAddMoreUse, MC::pitchCoin, MC::oldTime,
    MC::oldTimePlayCoin;
bool MC::showScorePlay, MC::autoTapPlay, MC::startBonusRoad, MC::runAffterDownBonus, MC::runGameOverEffect,
    MC::getPointFirst, MC::allowUseHoverbike;
bool MC::useSkis, MC::usePower, MC::useMagnet, MC::useRocket, MC::useJumper, MC::useXPoint, MC::useCable,
    MC::useBonus;
float MC::speedGame, MC::maxSpeedGame, MC::moreSpeedAni, MC::maxSpeedAni, MC::speedSlowCollider,
    MC::speedAddUseRocket, MC::rangeReborn, MC::rangeRunObj, MC::rangeShowCoin, MC::rangeTakeOff,
    MC::rangeHireBack, MC::timeShowChest, MC::maxPitchCoin, MC::minPitchCoin, MC::numChangePith,
    MC::requestTime, MC::maxTime;
int MC::timeFarEnemy, MC::oldTypeMessage;
glm::vec2 MC::timeUseSkis, MC::timeUsePower, MC::timeUseMagnet, MC::timeUseRocket, MC::timeUseXPoint,
    MC::timeUseCable, MC::KTCScenes;
glm::vec4 MC::colorListLine;
std::string MC::linkPost, MC::linkGet, MC::linkGetCountry, MC::linkGetDataMultiplayer, MC::linkGetMissions,
    MC::linkGetChallenge, MC::linkChange, MC::linkStoreGame, MC::linkIconGame, MC::linkPrivacyPolicy,
    MC::linkServer;
bool MC::newMissions, MC::newChallenge, MC::autoGetMissions, MC::autoGetChallenge;
std::string MC::dataMissionsUse, MC::dataMissionsNew, MC::dataMissionsOld, MC::dataChallengeUse,
    MC::dataChallengeNew, MC::dataChallengeOld;
int MC::indexItemMissions, MC::totalItemMissions, MC::runItemMissions, MC::indexBonusMissions,
    MC::totalBonusMissions;
int MC::indexBonusChallenge, MC::totalBonusChallenge;
std::vector<std::string> MC::listTextRequire, MC::listTextColect, MC::fbAvatarEnemy, MC::fbNameEnemy,
    MC::listNamePlayer;
std::vector<float> MC::fbHighScore;
bool MC::startViewOnline;
int MC::winNow, MC::loseNow, MC::failNow;
std::string MC::itemBonusViewAds;
std::string MC::nextPageOpenBox = "ShowAchievement";
std::function<void()> MC::startUpLanguageChoice;
std::function<std::string(int)> MC::languageShortCode;

namespace {

// These strings must stay above classDefaultsApplied: the reset it triggers copies them during
// static initialization, which runs in order of definition within this unit.
const std::string kScriptPost = "PostScoreFL.php", kScriptGet = "GetScoreFL.php",
                  kScriptCountry = "GetScoreCountryFL.php", kScriptMultiplayer = "GetDataMultiplayerFL.php",
                  kScriptMissions = "GetMissions.php", kScriptChallenge = "GetChallenge.php";

// Compares the scheme in lower case only, so an address that begins in capitals is refused.
bool IsWebAddress(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

void ResetStoredFields() {
    MC::totalCoin = 0;
    MC::totalKey = 0;
    MC::totalScore = 100.0f;
    MC::totalSkis = 5;
    MC::totalHeadStart = 3;
    MC::totalScoreBooster = 0;
    MC::codeHeroUse = "001";
    MC::codeSkisUse = "001";
    // The character and board in use at the start are also the only unlocked ones, so a new
    // default code has to change in both places.
    MC::listHeroUnlock = {"001"};
    MC::listSkisUnlock = {"001"};
    MC::levelUpgradePower = MC::levelUpgradeMagnet = MC::levelUpgradeRocket = 0;
    MC::levelUpgradeXPoint = MC::levelUpgradeCable = MC::levelUpgradeSkis = 0;
    MC::gameGuide = "YES";
    MC::bonusFirst = MC::bonusWin = MC::totalWin = 0;
    MC::fbName = "Null";
    MC::codeCountry.clear();
    MC::indexLanguage = 0;
    MC::volumeBackground = 1;
    MC::volumeAction = 1;
    MC::reducedEffect = 0;
    MC::skyEffect = 0;
    MC::valueSensitivity = 60;
    MC::countryEnemy = 1;
    MC::curvedWorld = 1;
    MC::clickRate = 0;
    MC::autoCheckLang = 1;
    MC::totalUseGame = 0;
    MC::indexTypeTerrain = MC::indexRunTerrain = 0;
    MC::pointRunTerrain = MC::pointHeroTerrain = 0.0f;
    MC::listCodeTerrain.clear();
}

void ResetRunFields() {
    MC::statusGame = StatusGame::menu;
    MC::coinPlayer = 0;
    MC::scorePlayer = 0.0f;
    MC::xPointPlayer = 1;
    MC::numberXpoint = 1;
    MC::timeSaveMe = 0;
    MC::totalMysteryBox = 0;
    MC::showScorePlay = MC::autoTapPlay = MC::startBonusRoad = false;
    MC::runAffterDownBonus = MC::runGameOverEffect = MC::getPointFirst = false;
    MC::totalScoreNow = 0.0f;
    MC::useSkis = MC::usePower = MC::useMagnet = MC::useRocket = false;
    MC::useJumper = MC::useXPoint = MC::useCable = MC::useBonus = false;
    // Equals the chaser's initial oldDistanceEnemy, so a fresh registry and a fresh chaser agree
    // and no approach starts.
    MC::distanceEnemy = 1;
    MC::speedAddMoreUse = 1.0f;
    MC::pitchCoin = 0.95f;
    // Zero means that no coin has sounded yet. NextCoinPitch then starts at minPitchCoin, whatever
    // pitchCoin holds.
    MC::oldTime = 0.0f;
    MC::oldTimePlayCoin = 0.0f;
    MC::allowUseHoverbike = true;
    MC::stepGuide = 0;
}

void ResetTuningFields() {
    MC::speedGame = 0.78f;
    MC::maxSpeedGame = 1.5f;
    MC::moreSpeedAni = 0.0f;
    MC::maxSpeedAni = 1.75f;
    MC::speedSlowCollider = 0.0f;
    MC::speedAddUseRocket = 2.0f;
    MC::timeFarEnemy = 5;
    MC::rangeReborn = 100.0f;
    MC::rangeRunObj = 100.0f;
    MC::rangeShowCoin = 50.0f;
    MC::rangeTakeOff = 30.0f;
    MC::rangeHireBack = 10.0f;
    MC::timeShowChest = 1.5f;
    MC::timeUseSkis = {10.0f, 12.0f};
    MC::timeUsePower = MC::timeUseMagnet = MC::timeUseRocket = {5.0f, 10.0f};
    MC::timeUseXPoint = MC::timeUseCable = {5.0f, 10.0f};
    MC::maxPitchCoin = 0.95f;
    MC::minPitchCoin = 0.75f;
    // From 0.75 to 0.95 takes five of these steps, so the sixth coin in a quick row reaches the
    // top pitch.
    MC::numChangePith = 0.04f;
    MC::KTCScenes = {480.0f, 800.0f};
    MC::colorListLine = {235.0f / 255.0f, 235.0f / 255.0f, 235.0f / 255.0f, 1.0f};
    MC::requestTime = 0.1f;
    MC::maxTime = 10.0f;
    MC::oldTypeMessage = 2;
}

void ResetOtherFields() {
    // Bare script names without a server in front; SetServerBaseAddress puts the base before all
    // six.
    MC::linkPost = kScriptPost;
    MC::linkGet = kScriptGet;
    MC::linkGetCountry = kScriptCountry;
    MC::linkGetDataMultiplayer = kScriptMultiplayer;
    MC::linkGetMissions = kScriptMissions;
    MC::linkGetChallenge = kScriptChallenge;
    // The same value that SetStorePageAddress gives for an empty page.
    MC::linkChange = fl::Application::Identifier();
    MC::linkPrivacyPolicy.clear();
    MC::linkStoreGame = "?index=0";
    MC::linkIconGame.clear();
    MC::linkServer.clear();
    MC::newMissions = MC::newChallenge = false;
    MC::autoGetMissions = MC::autoGetChallenge = true;
    for (auto* text : {&MC::dataMissionsUse, &MC::dataMissionsNew, &MC::dataMissionsOld,
                       &MC::dataChallengeUse, &MC::dataChallengeNew, &MC::dataChallengeOld})
        text->clear();
    MC::indexItemMissions = MC::totalItemMissions = MC::runItemMissions = 0;
    MC::indexBonusMissions = MC::totalBonusMissions = 0;
    MC::indexBonusChallenge = MC::totalBonusChallenge = 0;
    for (auto* list : {&MC::listTextRequire, &MC::listTextColect, &MC::fbAvatarEnemy, &MC::fbNameEnemy,
                       &MC::listNamePlayer})
        list->clear();
    MC::fbHighScore.clear();
    MC::startViewOnline = false;
    MC::winNow = MC::loseNow = MC::failNow = 0;
    MC::itemBonusViewAds.clear();
    MC::nextPageOpenBox = "ShowAchievement";
}

// The class defaults are in force from the start of the process. Handles, sounds and pictures live in
// other units and start empty; they are not touched before those units are set up.
void ResetValueFields() {
    ResetStoredFields();
    ResetRunFields();
    ResetTuningFields();
    ResetOtherFields();
    // Drawn afresh on each reset, so these two names can differ from one reset to the next while
    // the other fields return to fixed values.
    MC::namePlayOnline = MC::RandomName("Play");
    MC::nameRoomOnline = MC::RandomName("Room");
}

// The flag exists for its initializer: the comma expression runs the reset before the program's
// own code relies on the registry. It has to stay below the fields and constants of this unit that
// the reset uses, or they could be initialized after it and lose the defaults.
const bool classDefaultsApplied = (ResetValueFields(), true);

}  // namespace

void MC::ResetToClassDefaults() {
    ResetValueFields();
    ResetSceneHandles();
    ResetSounds();
    ResetSceneAssets();
}

std::string MC::RandomName(const std::string& prefix) {
    return prefix + std::to_string(fl::Random::Range(0, 1000));
}

// Unsigned arithmetic makes overflow wrap, where signed overflow would be undefined. "42" gives 4,
// then 4 * 10 + 2 = 42. Other characters are computed like digits: in "-5" the minus counts as 45
// - 48 = -3, so the result is -25.
int MC::IntParseFast(std::string_view text) {
    std::uint32_t value = 0;
    for (const char unit : text) value = value * 10u + static_cast<unsigned char>(unit) - 48u;
    return static_cast<int>(value);
}

// The sum is formed in long long so that it cannot overflow before the cap applies: 2147483000 +
// 1000 is held at 2147483647. A gain of 0 or less returns before the cap is looked at, so a total
// already above its cap stays; a positive gain brings it down to the cap, as 12 + 1 with a cap of
// 10 gives 10.
void MC::AddToTotal(int& total, int gain, int cap) {
    if (gain <= 0) return;
    total = static_cast<int>(std::min<long long>(static_cast<long long>(total) + gain, cap));
}

int MC::SecondsToTimePerFrame(int seconds) {
    return SecondsToTimePerFrame(seconds, fl::Time::fixedDeltaTime());
}

int MC::SecondsToTimePerFrame(int seconds, float fixedStep) {
    // Written as a negated comparison so that a NaN step also returns 0.
    if (!(fixedStep > 0.0f)) return 0;
    const float steps = static_cast<float>(seconds) / fixedStep;
    // A step like 0.02 s is not exact in binary; a quotient within rounding noise of a whole number
    // is that number, not one step more.
    const float nearest = std::round(steps);
    // The tolerance grows with the count: around 250 steps it is 0.025. So 5 s at 0.02 s gives 250
    // even if the quotient lands slightly above, while 1 s at 0.03 s gives 33.33, which is outside
    // the tolerance and rounds up to 34.
    if (std::fabs(steps - nearest) <= 1e-4f * std::max(1.0f, std::fabs(nearest)))
        return static_cast<int>(nearest);
    return static_cast<int>(std::ceil(steps));
}

// Adds the level bonus to both ends of the range, so its width stays the same at every level. With
// the default times, a magnet at level 2 lasts {5 + 6, 10 + 6} = {11, 16} seconds.
glm::vec2 MC::GetTimeItemUse(TypeItems item) {
    struct Choice {
        glm::vec2 base;
        int level;
    };
    const Choice choice = [item]() -> Choice {
        switch (item) {
            case TypeItems::sneaker:
                return {timeUsePower, levelUpgradePower};
            case TypeItems::magnet:
                return {timeUseMagnet, levelUpgradeMagnet};
            case TypeItems::jetpack:
                return {timeUseRocket, levelUpgradeRocket};
            case TypeItems::xpoint:
                return {timeUseXPoint, levelUpgradeXPoint};
            case TypeItems::hoverbike:
                return {timeUseCable, levelUpgradeCable};
            default:
                return {timeUseSkis, levelUpgradeSkis};  // hoverboard and every other kind
        }
    }();
    const float bonus = timeAddPerLevel * static_cast<float>(choice.level);
    return {choice.base.x + bonus, choice.base.y + bonus};
}

// Stores nothing itself: the parameters hide the registry fields of the same names, and the caller
// has to write the result back. Only the limits and the step size are read from the registry.
MC::CoinPitch MC::NextCoinPitch(float now, float pitchCoin, float oldTime, float oldTimePlayCoin) {
    if (now - oldTimePlayCoin < 0.1f) return {};
    CoinPitch step{true, pitchCoin, now};
    if (oldTime == 0.0f) {
        step.pitchCoin = minPitchCoin;
    } else if (now - oldTime < 0.5f) {
        // A coin within half a second of oldTime goes one step higher, up to the maximum: 0.75,
        // 0.79, 0.83 and so on. A longer gap drops back to the minimum.
        step.pitchCoin = std::min(pitchCoin + numChangePith, maxPitchCoin);
    } else {
        step.pitchCoin = minPitchCoin;
    }
    return step;
}

int MC::ChoosePanelSlot(std::vector<int> usedSlots, bool reserved) {
    const int fallback = reserved ? 1 : 0;
    if (usedSlots.empty()) return fallback;
    // The list is taken by value, so sorting it for the binary search leaves the caller's order
    // untouched.
    std::sort(usedSlots.begin(), usedSlots.end());
    // Two slots past the highest one are enough: both are free and one of them is odd. With {1, 3}
    // in use and the left column reserved, 0, 2 and 4 are even, so the answer is 5; unreserved, it
    // is 0.
    for (int slot = 0; slot <= usedSlots.back() + 2; ++slot) {
        const bool used = std::binary_search(usedSlots.begin(), usedSlots.end(), slot);
        if (!used && (!reserved || slot % 2 == 1)) return slot;
    }
    return fallback;
}

glm::vec3 MC::PanelSlotPosition(int slot) {
    const bool right = slot % 2 != 0;
    // Integer division puts slots 2n and 2n + 1 on the same row: slot 5 is on the right in row 2,
    // at {250, 120, 0}.
    return {right ? 250.0f : -490.0f, 60.0f * static_cast<float>(slot / 2), 0.0f};
}

bool MC::SetServerBaseAddress(std::string_view base) {
    // Checked before anything is assigned, so a refused base leaves all six addresses as they
    // were. It also guarantees that the prefix is not empty when back() reads it.
    if (!IsWebAddress(base)) return false;
    std::string prefix(base);
    if (prefix.back() != '/') prefix += '/';
    linkPost = prefix + kScriptPost;
    linkGet = prefix + kScriptGet;
    linkGetCountry = prefix + kScriptCountry;
    linkGetDataMultiplayer = prefix + kScriptMultiplayer;
    linkGetMissions = prefix + kScriptMissions;
    linkGetChallenge = prefix + kScriptChallenge;
    return true;
}

bool MC::SetPrivacyPolicyAddress(std::string_view page) {
    // An empty page skips the check, because it is the way to clear the address.
    if (!page.empty() && !fl::AddressOpener::IsOpenable(page)) return false;
    linkPrivacyPolicy = std::string(page);
    return true;
}

bool MC::SetStorePageAddress(std::string_view page) {
    if (!page.empty() && !IsWebAddress(page)) return false;
    // The identifier is appended with no separator, so the page must already end with whatever has
    // to stand before it.
    linkChange = std::string(page) + fl::Application::Identifier();
    return true;
}

}  // namespace game
