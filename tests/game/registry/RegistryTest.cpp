// The state registry: class defaults and the utilities that need no scene objects.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/ui/Sprite.h"
#include "game/core/ModulesController.h"

namespace game {
namespace {

using MC = ModulesController;

// Holds the registry's expected starting values in one place and checks them at start, after a
// reset of changed fields, and after a reset of scene handles. The other tests feed tables of
// inputs to the registry's static helpers for parsing, timing, coin pitch, panel slots and web
// addresses. The fields are static and shared by the tests in the process, so a test that changes
// them resets them before it ends. A default changed in the registry has to be changed here as
// well.
void ExpectClassDefaults() {
    // Stored totals and choices, settings, terrain resume.
    EXPECT_EQ(MC::versionCode, 2);
    // Fields are compared as whole vectors, so the expected numbers must keep the order of the
    // fields listed; a field added on one side only makes the sizes differ and the check fail.
    EXPECT_EQ(std::vector<int>(
                  {MC::totalCoin, MC::totalKey, MC::totalSkis, MC::totalHeadStart, MC::totalScoreBooster}),
              std::vector<int>({0, 0, 5, 3, 0}));
    EXPECT_EQ(MC::totalScore, 100.0f);
    EXPECT_EQ(std::vector<int>({MC::maxHoverboard, MC::maxHeadstart, MC::maxScorebooster, MC::maxLevelItem,
                                MC::coinBonusInvite}),
              std::vector<int>({9999, 10, 7, 10, 300}));
    EXPECT_EQ(MC::codeHeroUse, "001");
    EXPECT_EQ(MC::codeSkisUse, "001");
    EXPECT_EQ(MC::listHeroUnlock, std::vector<std::string>{"001"});
    EXPECT_EQ(MC::listSkisUnlock, std::vector<std::string>{"001"});
    EXPECT_EQ(MC::codeSkisReward, "002");
    // The round brackets matter: std::vector<int>(6, 0) is six zeros, while braces would make a
    // vector holding 6 and 0.
    EXPECT_EQ(std::vector<int>({MC::levelUpgradePower, MC::levelUpgradeMagnet, MC::levelUpgradeRocket,
                                MC::levelUpgradeXPoint, MC::levelUpgradeCable, MC::levelUpgradeSkis}),
              std::vector<int>(6, 0));
    EXPECT_EQ(MC::timeAddPerLevel, 3.0f);
    EXPECT_EQ(MC::gameGuide, "YES");
    EXPECT_EQ(std::vector<int>({MC::bonusFirst, MC::bonusWin, MC::totalWin}), std::vector<int>(3, 0));
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // prefix and leaves the rest of the name open.
    EXPECT_EQ(MC::namePlayOnline.rfind("Play", 0), 0u);
    EXPECT_EQ(MC::nameRoomOnline.rfind("Room", 0), 0u);
    EXPECT_EQ(MC::fbName, "Null");
    EXPECT_EQ(MC::fbLinkAvatar, "Null");
    EXPECT_EQ(std::vector<int>({MC::indexLanguage, MC::volumeBackground, MC::volumeAction, MC::reducedEffect,
                                MC::skyEffect, MC::valueSensitivity, MC::countryEnemy, MC::curvedWorld,
                                MC::clickRate, MC::autoCheckLang, MC::totalUseGame}),
              std::vector<int>({0, 1, 1, 0, 0, 60, 1, 1, 0, 1, 0}));
    EXPECT_EQ(std::vector<int>({MC::indexTypeTerrain, MC::indexRunTerrain}), std::vector<int>(2, 0));
    EXPECT_EQ(MC::pointRunTerrain, 0.0f);
    EXPECT_EQ(MC::pointHeroTerrain, 0.0f);
    EXPECT_EQ(MC::listCodeTerrain, "");
    // Run counters and flags.
    EXPECT_EQ(MC::statusGame, StatusGame::menu);
    EXPECT_EQ(std::vector<int>({MC::coinPlayer, MC::xPointPlayer, MC::numberXpoint, MC::timeSaveMe,
                                MC::totalMysteryBox, MC::distanceEnemy, MC::stepGuide}),
              std::vector<int>({0, 1, 1, 0, 0, 1, 0}));
    // These floats are compared exactly, without a tolerance, so a default reached by arithmetic
    // could fail on its last bit. The starting pitchCoin, 0.95, equals maxPitchCoin below.
    EXPECT_EQ(std::vector<float>({MC::scorePlayer, MC::totalScoreNow, MC::speedAddMoreUse, MC::pitchCoin,
                                  MC::oldTime, MC::oldTimePlayCoin}),
              std::vector<float>({0.0f, 0.0f, 1.0f, 0.95f, 0.0f, 0.0f}));
    EXPECT_EQ(std::vector<bool>({MC::showScorePlay, MC::autoTapPlay, MC::startBonusRoad,
                                 MC::runAffterDownBonus, MC::runGameOverEffect, MC::getPointFirst,
                                 MC::useSkis, MC::usePower, MC::useMagnet, MC::useRocket, MC::useJumper,
                                 MC::useXPoint, MC::useCable, MC::useBonus, MC::startViewOnline}),
              std::vector<bool>(15, false));
    // This flag starts true, unlike the fifteen above, so it is checked apart from them.
    EXPECT_TRUE(MC::allowUseHoverbike);
    // Tuning values.
    EXPECT_EQ(std::vector<float>({MC::speedGame, MC::maxSpeedGame, MC::moreSpeedAni, MC::maxSpeedAni,
                                  MC::speedSlowCollider, MC::speedAddUseRocket, MC::rangeReborn,
                                  MC::rangeRunObj, MC::rangeShowCoin, MC::rangeTakeOff, MC::rangeHireBack,
                                  MC::timeShowChest, MC::maxPitchCoin, MC::minPitchCoin, MC::numChangePith,
                                  MC::requestTime, MC::maxTime}),
              std::vector<float>({0.78f, 1.5f, 0.0f, 1.75f, 0.0f, 2.0f, 100.0f, 100.0f, 50.0f, 30.0f, 10.0f,
                                  1.5f, 0.95f, 0.75f, 0.04f, 0.1f, 10.0f}));
    EXPECT_EQ(MC::timeFarEnemy, 5);
    EXPECT_EQ(MC::oldTypeMessage, 2);
    EXPECT_EQ(MC::timeUseSkis, glm::vec2(10.0f, 12.0f));
    // These five share the base range of 5 to 10 s, to which GetTimeItemUse adds the upgrade
    // levels; the hoverboard's range above is 10 to 12.
    for (const auto& pair :
         {MC::timeUsePower, MC::timeUseMagnet, MC::timeUseRocket, MC::timeUseXPoint, MC::timeUseCable})
        EXPECT_EQ(pair, glm::vec2(5.0f, 10.0f));
    EXPECT_EQ(MC::KTCScenes, glm::vec2(480.0f, 800.0f));
    EXPECT_EQ(MC::colorListLine, glm::vec4(235.0f / 255.0f, 235.0f / 255.0f, 235.0f / 255.0f, 1.0f));
    // Endpoints, missions, online.
    EXPECT_EQ(MC::linkPost, "PostScoreFL.php");
    EXPECT_EQ(MC::linkStoreGame, "?index=0");
    EXPECT_EQ(MC::linkIconGame, "");
    EXPECT_EQ(MC::linkChange, fl::Application::Identifier());
    EXPECT_FALSE(MC::newMissions || MC::newChallenge);
    EXPECT_TRUE(MC::autoGetMissions && MC::autoGetChallenge);
    // The list holds pointers, so the loop reads the static strings themselves and makes no
    // copies.
    for (const auto* text :
         {&MC::dataMissionsUse, &MC::dataMissionsNew, &MC::dataMissionsOld, &MC::dataChallengeUse,
          &MC::dataChallengeNew, &MC::dataChallengeOld, &MC::itemBonusViewAds})
        EXPECT_EQ(*text, "");
    EXPECT_EQ(std::vector<int>({MC::indexItemMissions, MC::totalItemMissions, MC::runItemMissions,
                                MC::indexBonusMissions, MC::totalBonusMissions, MC::winNow, MC::loseNow,
                                MC::failNow}),
              std::vector<int>(8, 0));
    for (const auto* list : {&MC::listTextRequire, &MC::listTextColect, &MC::fbAvatarEnemy, &MC::fbNameEnemy,
                             &MC::listNamePlayer})
        EXPECT_TRUE(list->empty());
    EXPECT_TRUE(MC::fbHighScore.empty());
}

// Declared first so it runs before any test changes the registry.
TEST(RegistryDefaultsTest, ClassDefaultsAreInForceAtStart) {
    // No reset comes first, since it would overwrite the static starting values that are being
    // checked here.
    ExpectClassDefaults();
}

TEST(RegistryDefaultsTest, ResetPutsEveryChangedFieldBack) {
    // The values set here differ from the defaults, so a field the reset forgot would fail in
    // ExpectClassDefaults. A field not touched here is not proven to be reset by this test.
    MC::totalCoin = 50;
    MC::totalScore = 7.0f;
    // The default "001" stays in the list beside the new code, so the reset must replace the list
    // and not merely add the default to it.
    MC::listHeroUnlock.push_back("009");
    MC::gameGuide = "NO";
    MC::valueSensitivity = 3;
    MC::pointHeroTerrain = 2.0f;
    MC::statusGame = StatusGame::over;
    MC::coinPlayer = 4;
    MC::useMagnet = true;
    MC::allowUseHoverbike = false;
    MC::pitchCoin = 0.8f;
    MC::speedGame = 1.4f;
    MC::timeUseMagnet = {1.0f, 2.0f};
    MC::colorListLine = glm::vec4(0.0f);
    MC::linkPost = "x";
    MC::dataMissionsNew = "1";
    MC::listTextColect = {"A"};
    MC::fbHighScore = {1.0f};
    MC::failNow = 2;
    MC::fbName = "Someone";
    MC::stepGuide = 3;
    MC::oldTimePlayCoin = 9.0f;
    MC::ResetToClassDefaults();
    ExpectClassDefaults();
}

TEST(RegistryUtilityTest, IntParseFastReadsDigitsWithoutChecks) {
    // The digits build up as value * 10 + (character - 48). For "12a" that is 12 * 10 + (97 - 48)
    // = 169, and an empty text leaves 0. The wrap is modulo 2^32: 2147483648 comes out as INT_MIN
    // and 4294967296 as 0.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0},
        {"0042", 42},
        {"7", 7},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},  // wraps in 32 bits
        {"4294967296", 0},
        {"12a", 169},  // no validation: 'a' counts as 49
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(MC::IntParseFast(text), value) << text;
}

TEST(RegistryUtilityTest, SecondsToTimePerFrameRoundsUp) {
    struct Case {
        int seconds;
        float step;
        int steps;
    };
    // Part steps round up: 1 / 0.03 is 33.3 and gives 34, 7 / 0.015 is 466.7 and gives 467. Whole
    // results must stay whole: 0.02f lies slightly below 0.02, so 37 divided by it in double
    // precision is just over 1850 and would round up to 1851. A step of 0 gives 0 instead of a
    // division by zero.
    const std::vector<Case> cases = {
        {0, 0.02f, 0},  {1, 0.02f, 50},  {5, 0.02f, 250},       {10, 0.02f, 500}, {37, 0.02f, 1850},
        {1, 0.03f, 34}, {3, 0.03f, 100}, {1, 1.0f / 60.0f, 60}, {7, 0.015f, 467}, {2, 0.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MC::SecondsToTimePerFrame(c.seconds, c.step), c.steps) << c.seconds << "/" << c.step;
    // The call without a step relies on the engine's fixed step, so it is set first: 5 / 0.02 =
    // 250.
    fl::Time::SetFixedDeltaTime(0.02f);  // the loop's step
    EXPECT_EQ(MC::SecondsToTimePerFrame(5), 250);
}

TEST(RegistryUtilityTest, GetTimeItemUseAddsTheUpgradeLevels) {
    struct Case {
        TypeItems item;
        // A pointer to the static level field lets one loop set a different field for each row.
        int* level;
        int value;
        glm::vec2 expected;
    };
    MC::ResetToClassDefaults();
    // Both ends of the range grow by timeAddPerLevel, 3 s, for each level. The magnet at level 10
    // goes from {5, 10} to {35, 40}, and the hoverboard at level 5 from {10, 12} to {25, 27}.
    const std::vector<Case> cases = {
        {TypeItems::magnet, &MC::levelUpgradeMagnet, 0, {5, 10}},
        {TypeItems::magnet, &MC::levelUpgradeMagnet, 10, {35, 40}},
        {TypeItems::sneaker, &MC::levelUpgradePower, 2, {11, 16}},
        {TypeItems::jetpack, &MC::levelUpgradeRocket, 1, {8, 13}},
        {TypeItems::xpoint, &MC::levelUpgradeXPoint, 3, {14, 19}},
        {TypeItems::hoverbike, &MC::levelUpgradeCable, 4, {17, 22}},
        {TypeItems::hoverboard, &MC::levelUpgradeSkis, 0, {10, 12}},
        {TypeItems::hoverboard, &MC::levelUpgradeSkis, 5, {25, 27}},
        {TypeItems::trampoline, &MC::levelUpgradeSkis, 1, {13, 15}},  // other kinds use the hoverboard's
        {TypeItems::coin, &MC::levelUpgradeSkis, 0, {10, 12}},
    };
    for (const auto& c : cases) {
        // Clears the level set by the row before, which would otherwise still stand when a later
        // row uses another field.
        MC::ResetToClassDefaults();
        *c.level = c.value;
        EXPECT_EQ(MC::GetTimeItemUse(c.item), c.expected)
            << static_cast<int>(c.item) << " at level " << c.value;
    }
    MC::ResetToClassDefaults();
    // The sneaker reads levelUpgradePower, still 0, so it keeps {5, 10}; a mix-up with the
    // magnet's level would give {35, 40}.
    MC::levelUpgradeMagnet = 10;  // another kind's level does not count
    EXPECT_EQ(MC::GetTimeItemUse(TypeItems::sneaker), glm::vec2(5, 10));
    MC::ResetToClassDefaults();
}

// Plays coins at the given times the way the one-shot player does; returns the pitch of each played one
// and 0 for those held back.
std::vector<float> PlayCoins(const std::vector<float>& times) {
    std::vector<float> pitches;
    for (float now : times) {
        // The registry's three fields are the ramp's memory from one coin to the next, so a caller
        // must reset them before starting a new series.
        const auto step = MC::NextCoinPitch(now, MC::pitchCoin, MC::oldTime, MC::oldTimePlayCoin);
        // A coin held back writes nothing to the registry, so the next one is timed from the last
        // coin played. With 1.0, 1.05 and 1.2 the middle coin is dropped, and the last, 0.2 s
        // after the first, carries on at 0.79.
        if (!step.play) {
            pitches.push_back(0.0f);
            continue;
        }
        // The pitch and oldTime come from the returned step, but the time of the last played coin
        // is stored by the caller. Without that last store the 0.1 s hold would be measured from
        // an old coin.
        MC::pitchCoin = step.pitchCoin;
        MC::oldTime = step.oldTime;
        MC::oldTimePlayCoin = now;
        pitches.push_back(step.pitchCoin);
    }
    return pitches;
}

TEST(RegistryUtilityTest, CoinPitchRampsUpAndStartsAgainAfterAGap) {
    struct Case {
        const char* name;
        std::vector<float> times;
        std::vector<float> pitches;
    };
    // The ramp starts at 0.75 and climbs by 0.04 a coin: 0.79, 0.83, 0.87, 0.91, then 0.95, where
    // it is capped. A pause of 0.5 s, as from 1.4 to 1.9, starts it again at 0.75. The coin at
    // 0.05 is held back because the last play time is 0 after a reset, less than 0.1 s before.
    const std::vector<Case> cases = {
        {"steady stream",
         {1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.2f, 2.4f},
         {0.75f, 0.79f, 0.83f, 0.87f, 0.91f, 0.95f, 0.95f, 0.95f}},
        {"too close together", {1.0f, 1.05f, 1.2f}, {0.75f, 0.0f, 0.79f}},
        {"gap of half a second", {1.0f, 1.2f, 1.4f, 1.9f, 2.1f}, {0.75f, 0.79f, 0.83f, 0.75f, 0.79f}},
        {"longer gap", {1.0f, 1.2f, 5.0f}, {0.75f, 0.79f, 0.75f}},
        {"right at the start of the game", {0.05f, 0.3f}, {0.0f, 0.75f}},
    };
    for (const auto& c : cases) {
        MC::ResetToClassDefaults();
        const auto pitches = PlayCoins(c.times);
        // This stops the test when the sizes differ, as the loop below uses one index for both
        // vectors.
        ASSERT_EQ(pitches.size(), c.pitches.size());
        // The pitch is built by repeated float additions, so it is compared within a tolerance.
        for (std::size_t i = 0; i < pitches.size(); ++i)
            EXPECT_NEAR(pitches[i], c.pitches[i], 1e-5f) << c.name << " #" << i;
    }
    MC::ResetToClassDefaults();
}

TEST(RegistryUtilityTest, PanelSlotsFillTheColumnsInOrder) {
    struct Case {
        const char* name;
        std::vector<int> used;
        bool reserved;
        int slot;
    };
    // Even slots are the left column and odd ones the right, with rows counted upwards. The lowest
    // free slot wins whatever the order of the used list: {2, 0, 1} gives 3. When the left column
    // is reserved only odd slots are offered, so {1, 5} gives 3 and never 0 or 2.
    const std::vector<Case> cases = {
        {"first, free columns", {}, false, 0},
        {"second", {0}, false, 1},
        {"third", {0, 1}, false, 2},
        {"gap reused", {0, 2}, false, 1},
        {"unsorted", {2, 0, 1}, false, 3},
        {"first, left column reserved", {}, true, 1},
        {"second, reserved", {1}, true, 3},
        {"third, reserved", {3, 1}, true, 5},
        {"gap reused, reserved", {1, 5}, true, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(MC::ChoosePanelSlot(c.used, c.reserved), c.slot) << c.name;

    MC::ResetToClassDefaults();
    // Score boosters are already 0 after the reset, so clearing the head starts leaves neither
    // kind owned and frees the column. One booster alone is then enough to reserve it again.
    MC::totalHeadStart = 0;
    EXPECT_FALSE(MC::IsPanelColumnReserved());
    MC::totalScoreBooster = 1;
    EXPECT_TRUE(MC::IsPanelColumnReserved());
    MC::ResetToClassDefaults();
    EXPECT_TRUE(MC::IsPanelColumnReserved()) << "three head starts are owned at first";

    // The slot's remainder by 2 picks x, -490 or 250, and its half, rounded down, is the row, 60
    // units high. Slot 5 is therefore row 2 on the right: x 250, y 120.
    EXPECT_EQ(MC::PanelSlotPosition(0), glm::vec3(-490, 0, 0));
    EXPECT_EQ(MC::PanelSlotPosition(1), glm::vec3(250, 0, 0));
    EXPECT_EQ(MC::PanelSlotPosition(2), glm::vec3(-490, 60, 0));
    EXPECT_EQ(MC::PanelSlotPosition(5), glm::vec3(250, 120, 0));
}

TEST(RegistryUtilityTest, ServerAndStoreAddressesAreSettings) {
    MC::ResetToClassDefaults();
    // This base has no slash at its end, so one is put in before the file name. The second base
    // below ends in a slash, and the result must not have two.
    ASSERT_TRUE(MC::SetServerBaseAddress("http://127.0.0.1:8080"));
    EXPECT_EQ(MC::linkPost, "http://127.0.0.1:8080/PostScoreFL.php");
    EXPECT_EQ(MC::linkGet, "http://127.0.0.1:8080/GetScoreFL.php");
    EXPECT_EQ(MC::linkGetCountry, "http://127.0.0.1:8080/GetScoreCountryFL.php");
    EXPECT_EQ(MC::linkGetDataMultiplayer, "http://127.0.0.1:8080/GetDataMultiplayerFL.php");
    EXPECT_EQ(MC::linkGetMissions, "http://127.0.0.1:8080/GetMissions.php");
    EXPECT_EQ(MC::linkGetChallenge, "http://127.0.0.1:8080/GetChallenge.php");
    ASSERT_TRUE(MC::SetServerBaseAddress("https://scores.example.org/ferrolane/"));
    EXPECT_EQ(MC::linkPost, "https://scores.example.org/ferrolane/PostScoreFL.php");
    // An empty text, other schemes and a host without a scheme are refused. The refusal must also
    // leave the links alone, so linkPost still shows the last accepted base after each try.
    for (const char* bad : {"", "ftp://example.org/", "javascript:alert(1)", "scores.example.org"}) {
        EXPECT_FALSE(MC::SetServerBaseAddress(bad)) << bad;
        EXPECT_EQ(MC::linkPost, "https://scores.example.org/ferrolane/PostScoreFL.php");
    }
    // The identifier is added straight after "id=", with no slash put between, unlike the server's
    // base address.
    ASSERT_TRUE(MC::SetStorePageAddress("https://store.example.org/app?id="));
    EXPECT_EQ(MC::linkChange, "https://store.example.org/app?id=" + fl::Application::Identifier());
    EXPECT_FALSE(MC::SetStorePageAddress("file:///etc/"));
    // The links are static too; left as they are, they would fail the check of linkPost and
    // linkChange in the test that follows.
    MC::ResetToClassDefaults();
}

// The reset is a clean slate: what the scenes handed over (handles, the voice pool, clips, icons,
// the character templates) goes too, so no test inherits another's.
TEST(RegistryResetTest, TheResetClearsWhatTheScenesHandedOver) {
    // This world is destroyed when the test ends, while the registry's static handles live on, so
    // a reset that missed one would leave it pointing at an object that is gone.
    fl::World world;
    fl::GameObject* g = world.CreateGameObject("Handed");
    MC::mainCharacter = g;
    MC::mesSaveMeBox = g;
    MC::poolOthers = g;
    // Even an empty handle gives the list a length of 1, so the check below shows that the list
    // itself was emptied, not just its handles.
    MC::audioSource = {fl::Ref<fl::AudioSource>()};
    MC::audioCollider = std::make_shared<fl::AudioClip>();
    MC::iconHeadStart = std::make_shared<fl::ui::Sprite>();
    MC::listIconItem.resize(3);
    MC::listHeroUse.resize(2);
    MC::ResetToClassDefaults();
    // Joined with "or" under EXPECT_FALSE, the check passes only when none of the three handles is
    // set.
    EXPECT_FALSE(MC::mainCharacter || MC::mesSaveMeBox || MC::poolOthers);
    EXPECT_TRUE(MC::audioSource.empty());
    EXPECT_FALSE(MC::audioCollider || MC::iconHeadStart);
    EXPECT_TRUE(MC::listIconItem.empty() && MC::listHeroUse.empty());
    // The plain fields are checked again, to show that clearing the handles leaves the defaults in
    // force.
    ExpectClassDefaults();
}

}  // namespace
}  // namespace game
