// The save catalogue end to end: each launch starts from the class defaults, opens the data folder's
// preference file and runs the launch bookkeeping and the saved-data loader, as the loading scene does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <regex>

#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceId.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/ModulesController.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/persistence/LaunchBookkeeping.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/prefs/TempDir.h"

namespace game {
namespace {

using MC = ModulesController;
using SLD = SaveLoadDataController;
using fl::test::WriteAll;

// One-digit day and month, so that the stored form "7;3;2024" can be told from a zero-padded
// "07;03;2024", and a time well inside the day, so that a clock reading is not mistaken for
// midnight.
const fl::LocalDateTime kToday{2024, 3, 7, 10, 20, 30};

// The values under test are static: the fields of MC, the check key, the open store, the clock and
// the data folder all outlive a test. The fixture therefore puts them back in TearDown, and tests
// reach the game's start-up through Launch() rather than by calling its steps themselves.
class SaveCatalogueTest : public ::testing::Test {
  protected:
    // Opens no store: a test may first plant entries or files. The setting is removed because a
    // value left in the environment would replace the key taken from the device identifier, which
    // several tests compare or change.
    void SetUp() override {
        ::unsetenv(SLD::kCheckKeySetting);
        fl::DataFolder::SetDataDir(dir.path);
        // Frozen before the first launch, since that launch stores the day and stamps the reward
        // clocks.
        fl::LocalClock::SetFixed(kToday);
    }
    // The store is closed while its folder is still there; the temporary folder goes only when the
    // fixture object is destroyed, after this method.
    void TearDown() override {
        fl::PlayerPrefs::Close();
        fl::LocalClock::SetFixed(std::nullopt);
        fl::DataFolder::SetDataDir({});
        // A test may install a lambda that captures its own locals by reference; left in place,
        // the next test's launch would call it with those locals gone.
        MC::startUpLanguageChoice = nullptr;
        MC::languageShortCode = nullptr;
        MC::ResetToClassDefaults();
    }

    // Everything a new process would start from, then the loading scene's start-up.
    void Launch() {
        // Closing first makes the launch read from the file, so a value that lived only in memory
        // does not pass for a saved one.
        fl::PlayerPrefs::Close();
        MC::ResetToClassDefaults();
        // The previous launch's key must not linger: with it in place, entries would still verify
        // even if start-up failed to set the key.
        SLD::khoaBiMat = SLD::kPlaceholderKey;
        LaunchBookkeeping::Run();
    }

    // The file name is turned into a std::string first so that it can be joined to the folder with
    // the / operator.
    std::filesystem::path PrefsFile() const { return dir / std::string(fl::PlayerPrefs::kFileName); }

    // A new fixture object is made for each test, so no test sees the files of another.
    fl::test::TempDir dir;
};

// The state after a launch that finds nothing usable. Shared by the tests for an empty store, a
// damaged one and one whose key is lost, so that all three must end in the same place. It holds
// only right after such a launch: the day flags and the use count differ on the next one.
void ExpectEmptyStoreDefaults() {
    EXPECT_EQ(MC::totalCoin, 0);
    EXPECT_EQ(MC::totalKey, 0);
    EXPECT_EQ(MC::totalSkis, 5);
    EXPECT_EQ(MC::totalHeadStart, 3);
    EXPECT_EQ(MC::totalScoreBooster, 0);
    // The score starts at 100, not zero, so a score of 100 after a launch means that the stored
    // one was not accepted.
    EXPECT_EQ(MC::totalScore, 100.0f);
    EXPECT_EQ(MC::codeHeroUse, "001");
    EXPECT_EQ(MC::codeSkisUse, "001");
    // The first code is unlocked from the start, matching the code in use; a list without it would
    // leave the player using something locked.
    EXPECT_EQ(MC::listHeroUnlock, std::vector<std::string>{"001"});
    EXPECT_EQ(MC::listSkisUnlock, std::vector<std::string>{"001"});
    for (int level : {MC::levelUpgradeRocket, MC::levelUpgradePower, MC::levelUpgradeMagnet,
                      MC::levelUpgradeXPoint, MC::levelUpgradeCable, MC::levelUpgradeSkis})
        EXPECT_EQ(level, 0);
    EXPECT_EQ(MC::autoCheckLang, 1);
    EXPECT_EQ(MC::indexLanguage, 0);  // English
    EXPECT_EQ(MC::volumeBackground, 1);
    EXPECT_EQ(MC::volumeAction, 1);
    EXPECT_EQ(MC::reducedEffect, 0);  // effects high
    EXPECT_EQ(MC::valueSensitivity, 60);
    EXPECT_EQ(MC::countryEnemy, 1);
    EXPECT_EQ(MC::curvedWorld, 1);
    EXPECT_EQ(MC::clickRate, 0);
    EXPECT_EQ(MC::indexTypeTerrain, 0);
    EXPECT_EQ(MC::indexRunTerrain, 0);
    EXPECT_EQ(MC::pointRunTerrain, 0.0f);
    EXPECT_EQ(MC::pointHeroTerrain, 0.0f);
    EXPECT_EQ(MC::listCodeTerrain, "");
    EXPECT_EQ(MC::gameGuide, "YES");
    EXPECT_TRUE(MC::newMissions);
    EXPECT_TRUE(MC::newChallenge);
    for (const auto* text :
         {&MC::dataMissionsUse, &MC::dataMissionsOld, &MC::dataChallengeUse, &MC::dataChallengeOld})
        EXPECT_EQ(*text, "");
    // The generated number varies, so only the shape is checked. The whole text has to match:
    // "Play7" and "Play042" pass, "Play" and "Play1000" do not.
    EXPECT_TRUE(std::regex_match(MC::namePlayOnline, std::regex("Play[0-9]{1,3}"))) << MC::namePlayOnline;
    EXPECT_TRUE(std::regex_match(MC::nameRoomOnline, std::regex("Room[0-9]{1,3}"))) << MC::nameRoomOnline;
    EXPECT_EQ(MC::bonusFirst, 0);
    EXPECT_EQ(MC::bonusWin, 0);
    EXPECT_EQ(MC::totalWin, 0);
    // The launch counts itself: nothing stored becomes 1.
    EXPECT_EQ(MC::totalUseGame, 1);
}

TEST_F(SaveCatalogueTest, EmptyStoreGivesEveryDefault) {
    Launch();
    ExpectEmptyStoreDefaults();
    // Shows that the placeholder set by Launch() was replaced before the loader ran its checks.
    EXPECT_EQ(SLD::khoaBiMat, fl::DeviceId::Get().substr(0, 5));
    EXPECT_EQ(SLD::LoadData("SaveOldDay", true), "7;3;2024");
    EXPECT_EQ(fl::PlayerPrefs::GetInt("SaveVersionCode"), 2);
    EXPECT_EQ(fl::PlayerPrefs::GetInt("SaveTotalUseGame"), 1);
    // Both reward clocks are stamped by this first launch. The read alone would not prove it,
    // because a missing clock also reads as the current time; the launch count test looks at the
    // stored entries instead.
    EXPECT_EQ(ModulesControllerSave::LoadOldDateTime("GetSkis"), kToday);
    EXPECT_EQ(ModulesControllerSave::LoadOldDateTime("GetKey"), kToday);
    EXPECT_FALSE(fl::PlayerPrefs::HasKey("NetworkNamePlay")) << "a generated name is not written back";
    // Loading a default does not store it, so an untouched total stays absent until something
    // saves it.
    EXPECT_FALSE(fl::PlayerPrefs::HasKey("SaveCoin"));
}

TEST_F(SaveCatalogueTest, DayFlagsAreSetOnlyOnTheFirstLaunchOfADay) {
    Launch();
    // The day is compared by its numbers and not as text: "07;03;2024" and "7;3;2024" must count
    // as one day. The padded text also serves as a marker, since a rewrite would drop its zeros.
    SLD::SaveData("SaveOldDay", "07;03;2024", true);  // same day, written differently
    Launch();
    EXPECT_FALSE(MC::newMissions);
    EXPECT_FALSE(MC::newChallenge);
    EXPECT_EQ(SLD::LoadData("SaveOldDay", true), "07;03;2024") << "not rewritten on the same day";

    // Less than fourteen hours after the previous launch but past midnight: the calendar day
    // decides, not the time elapsed.
    fl::LocalClock::SetFixed(fl::LocalDateTime{2024, 3, 8, 0, 0, 1});
    Launch();
    EXPECT_TRUE(MC::newMissions);
    EXPECT_TRUE(MC::newChallenge);
    EXPECT_EQ(SLD::LoadData("SaveOldDay", true), "8;3;2024");
}

// Sets fields to values unlike their defaults, runs the save operations, launches again and
// compares. A field that is not saved, or saved and not loaded, would come back as its default and
// fail.
TEST_F(SaveCatalogueTest, EverySaveOperationReadsBackOnTheNextLaunch) {
    Launch();
    // Only index 5 gives "PT", so the stored code also shows which index was passed to the
    // function.
    MC::languageShortCode = [](int index) { return index == 5 ? std::string("PT") : std::string("EN"); };
    MC::totalScore = 12345.0f;
    MC::totalCoin = 1234;
    MC::totalKey = 5;
    MC::totalSkis = 9;
    MC::totalHeadStart = 8;
    MC::totalScoreBooster = 6;
    MC::codeHeroUse = "003";
    MC::codeSkisUse = "005";
    MC::listHeroUnlock = {"001", "004"};
    MC::listSkisUnlock = {"001", "002", "010"};
    // Six different levels, so that two upgrades swapped between saving and loading are noticed.
    MC::levelUpgradeRocket = 1;
    MC::levelUpgradePower = 2;
    MC::levelUpgradeMagnet = 3;
    MC::levelUpgradeXPoint = 4;
    MC::levelUpgradeCable = 5;
    MC::levelUpgradeSkis = 10;
    MC::indexLanguage = 5;
    MC::volumeBackground = 0;
    MC::volumeAction = 0;
    MC::reducedEffect = 2;
    MC::skyEffect = 1;
    MC::valueSensitivity = 35;
    MC::countryEnemy = 0;
    MC::curvedWorld = 0;
    MC::autoCheckLang = 0;
    MC::clickRate = 1;
    MC::gameGuide = "NO";
    MC::dataMissionsUse = "3;1;5";
    MC::dataMissionsOld = "2;0;9";
    MC::dataChallengeUse = "RUN;0";
    MC::dataChallengeOld = "JUMP;4";
    MC::namePlayOnline = "Runner42";
    MC::nameRoomOnline = "RoomA";
    MC::bonusFirst = 1;
    MC::bonusWin = 2;
    MC::totalWin = 37;
    // The operations take no arguments and share one type, which lets a plain list hold them. A
    // new save operation belongs here, together with a non-default value above and a comparison
    // below.
    for (const auto& save : {ModulesControllerSave::SaveScore,
                             ModulesControllerSave::SaveCoin,
                             ModulesControllerSave::SaveKey,
                             ModulesControllerSave::SaveSkis,
                             ModulesControllerSave::SaveHeadStart,
                             ModulesControllerSave::SaveScoreBooster,
                             ModulesControllerSave::SaveBodyHero,
                             ModulesControllerSave::SaveSkisHero,
                             ModulesControllerSave::SaveListHeroUnlock,
                             ModulesControllerSave::SaveListSkisUnlock,
                             ModulesControllerSave::SaveLevelRocket,
                             ModulesControllerSave::SaveLevelPower,
                             ModulesControllerSave::SaveLevelMagnet,
                             ModulesControllerSave::SaveLevelXPoint,
                             ModulesControllerSave::SaveLevelCable,
                             ModulesControllerSave::SaveLevelSkis,
                             ModulesControllerSave::SaveSettingValue,
                             ModulesControllerSave::SaveCheckLanguage,
                             ModulesControllerSave::SaveRateGame,
                             ModulesControllerSave::SaveGameGuide,
                             ModulesControllerSave::SaveDataMissions,
                             ModulesControllerSave::SaveDataMissionsOld,
                             ModulesControllerSave::SaveDataChallenge,
                             ModulesControllerSave::SaveDataChallengeOld,
                             ModulesControllerSave::SaveNetworkNamePlay,
                             ModulesControllerSave::SaveNetworkNameRoom,
                             ModulesControllerSave::SaveBonusWinFirst})
        save();
    // The four numbers are, in order, the terrain type, the run index, the terrain point and the
    // runner point; the checks after the launch show which field each one reaches.
    ModulesControllerSave::UpdateIndexRunTerrain({1.0f, 4.0f, -0.25f, 12.5f}, "a1;b2;c3");
    // Checked before the launch, because Launch() closes the store and could hide a change that
    // was still waiting to be written.
    EXPECT_EQ(fl::PlayerPrefs::Store().PendingChanges(), 0u) << "every save operation flushes";

    Launch();
    EXPECT_EQ(MC::totalScore, 12345.0f);
    EXPECT_EQ(std::vector<int>(
                  {MC::totalCoin, MC::totalKey, MC::totalSkis, MC::totalHeadStart, MC::totalScoreBooster}),
              std::vector<int>({1234, 5, 9, 8, 6}));
    EXPECT_EQ(MC::codeHeroUse, "003");
    EXPECT_EQ(MC::codeSkisUse, "005");
    EXPECT_EQ(MC::listHeroUnlock, (std::vector<std::string>{"001", "004"}));
    EXPECT_EQ(MC::listSkisUnlock, (std::vector<std::string>{"001", "002", "010"}));
    EXPECT_EQ(std::vector<int>({MC::levelUpgradeRocket, MC::levelUpgradePower, MC::levelUpgradeMagnet,
                                MC::levelUpgradeXPoint, MC::levelUpgradeCable, MC::levelUpgradeSkis}),
              std::vector<int>({1, 2, 3, 4, 5, 10}));
    // What is stored is the short code and not the index 5.
    EXPECT_EQ(SLD::LoadData("SaveSetLanguage", true), "PT");
    EXPECT_EQ(
        std::vector<int>({MC::volumeBackground, MC::volumeAction, MC::reducedEffect, MC::valueSensitivity,
                          MC::countryEnemy, MC::curvedWorld, MC::autoCheckLang, MC::clickRate}),
        std::vector<int>({0, 0, 2, 35, 0, 0, 0, 1}));
    EXPECT_EQ(MC::skyEffect, 0) << "the sky switch is stored but never read back";
    EXPECT_EQ(SLD::LoadData("SaveSkyEffect", true), "1");
    EXPECT_EQ(MC::gameGuide, "NO");
    EXPECT_EQ(MC::dataMissionsUse, "3;1;5");
    EXPECT_EQ(MC::dataMissionsOld, "2;0;9");
    EXPECT_EQ(MC::dataChallengeUse, "RUN;0");
    EXPECT_EQ(MC::dataChallengeOld, "JUMP;4");
    EXPECT_EQ(MC::namePlayOnline, "Runner42");
    EXPECT_EQ(MC::nameRoomOnline, "RoomA");
    EXPECT_EQ(std::vector<int>({MC::bonusFirst, MC::bonusWin, MC::totalWin}), std::vector<int>({1, 2, 37}));
    EXPECT_EQ(MC::indexTypeTerrain, 1);
    EXPECT_EQ(MC::indexRunTerrain, 4);
    // The terrain point travels as whole thousandths, -0.25 as "-250", so the comparison allows
    // for float rounding.
    EXPECT_FLOAT_EQ(MC::pointRunTerrain, -0.25f);
    EXPECT_FLOAT_EQ(MC::pointHeroTerrain, 12.5f);
    EXPECT_EQ(MC::listCodeTerrain, "a1;b2;c3");
    // The first launch stored 1 and this one adds its own.
    EXPECT_EQ(MC::totalUseGame, 2);
}

// Pins the exact text of entries, because stores already on players' devices hold these forms and
// the loader must go on reading them.
TEST_F(SaveCatalogueTest, StoredTextsHaveTheCatalogueFormats) {
    Launch();
    // Each case changes the fields and saves them, then names the entry written and the text
    // expected in it.
    struct Case {
        std::function<void()> change;
        const char* entry;
        const char* text;
    };
    const std::vector<Case> cases = {
        {[] {
             // A half goes to the even neighbour: 12.5 gives "12" here and 13.5 gives "14" in the
             // next case. Rounding halves up would give 13 for the first, cutting off the fraction
             // would give 13 for the second.
             MC::totalScore = 12.5f;
             ModulesControllerSave::SaveScore();
         },
         "SaveScore", "12"},
        {[] {
             MC::totalScore = 13.5f;
             ModulesControllerSave::SaveScore();
         },
         "SaveScore", "14"},
        {[] {
             // Thousandths with the sign kept: -0.25 times 1000 is "-250".
             MC::pointRunTerrain = -0.25f;
             ModulesControllerSave::SavePointRunTerrain();
         },
         "SavePointRunTerrain", "-250"},
        {[] {
             MC::listHeroUnlock = {"001", "003", "004"};
             ModulesControllerSave::SaveListHeroUnlock();
         },
         "SaveHeroUnlock", "001;003;004"},
        {[] {
             // The three numbers share one entry, in the order first bonus, win bonus, total wins;
             // the zero in the middle keeps its place.
             MC::bonusFirst = 1;
             MC::bonusWin = 0;
             MC::totalWin = 12;
             ModulesControllerSave::SaveBonusWinFirst();
         },
         "SaveBonusWinFirst", "1;0;12"},
        {[] {
             // A negative total is stored as it is; saving does not raise it to zero.
             MC::totalCoin = -5;
             ModulesControllerSave::SaveCoin();
         },
         "SaveCoin", "-5"},
    };
    for (const auto& c : cases) {
        c.change();
        // Read twice on purpose: first the plain half as text, then through the check copy, which
        // fails if the two halves were not written together.
        EXPECT_EQ(fl::PlayerPrefs::GetString(c.entry), c.text) << c.entry;
        EXPECT_EQ(SLD::LoadData(c.entry, true), c.text) << c.entry;
    }
    // The fraction is lost in storage and not only in the text: 12.5 is saved as "12" and loads as
    // 12.
    MC::totalScore = 12.5f;
    ModulesControllerSave::SaveScore();
    Launch();
    EXPECT_EQ(MC::totalScore, 12.0f);
}

// An empty list must not outlast a launch, or the player would own no board at all.
TEST_F(SaveCatalogueTest, AnEmptiedUnlockListReadsBackAsTheFirstCode) {
    Launch();
    MC::listSkisUnlock.clear();
    ModulesControllerSave::SaveListSkisUnlock();
    Launch();
    EXPECT_EQ(MC::listSkisUnlock, std::vector<std::string>{"001"});
}

// The terrain resume is kept only when the stored version equals the current one, 2. An absent,
// lower or higher number all discard it.
TEST_F(SaveCatalogueTest, AnotherStoredVersionDiscardsTheTerrainResume) {
    struct Case {
        std::optional<int> storedVersion;
        bool discarded;
    };
    // The entry of the runner point is left out, because it outlives a version change.
    const char* const discardedEntries[] = {"SaveIndexTypeTerrain", "SaveIndexRunTerrain",
                                            "SavePointRunTerrain", "SaveCodeRunTerrain"};
    for (const auto& c : {Case{std::nullopt, true}, Case{1, true}, Case{3, true}, Case{2, false}}) {
        // An absent version is shown as -1 in failure messages.
        SCOPED_TRACE(c.storedVersion.value_or(-1));
        Launch();
        // Written under a launch that has already stored version 2; the version is changed only
        // afterwards, so it is the next launch that finds the mismatch.
        ModulesControllerSave::UpdateIndexRunTerrain({2.0f, 7.0f, 31.5f, 4.25f}, "x1;x2");
        if (c.storedVersion) {
            fl::PlayerPrefs::SetInt("SaveVersionCode", *c.storedVersion);
        } else {
            fl::PlayerPrefs::DeleteKey("SaveVersionCode");
        }
        ASSERT_TRUE(fl::PlayerPrefs::Save());
        Launch();
        EXPECT_EQ(fl::PlayerPrefs::GetInt("SaveVersionCode"), 2);
        for (const char* entry : discardedEntries) {
            EXPECT_EQ(fl::PlayerPrefs::HasKey(entry), !c.discarded) << entry;
            // The check copy has to go with its plain half; one left behind would make a pair that
            // cannot verify.
            EXPECT_EQ(fl::PlayerPrefs::HasKey(std::string(entry) + "mh"), !c.discarded) << entry;
        }
        EXPECT_EQ(MC::indexRunTerrain, c.discarded ? 0 : 7);
        EXPECT_EQ(MC::listCodeTerrain, c.discarded ? "" : "x1;x2");
        // Holds for all four cases, whether the rest was discarded or not.
        EXPECT_FLOAT_EQ(MC::pointHeroTerrain, 4.25f) << "the runner point is kept";
    }
}

// The index is rounded before its sign is tested: -0.6 becomes -1 and the whole update is skipped,
// while -0.4 becomes 0 and is stored.
TEST_F(SaveCatalogueTest, RunIndexBelowZeroStoresNoTerrainResume) {
    Launch();
    ModulesControllerSave::UpdateIndexRunTerrain({3.0f, -0.6f, 1.0f, 1.0f}, "skip");
    EXPECT_FALSE(fl::PlayerPrefs::HasKey("SaveCodeRunTerrain"));
    EXPECT_EQ(MC::listCodeTerrain, "");
    ModulesControllerSave::UpdateIndexRunTerrain({3.0f, -0.4f, 1.0f, 1.0f}, "kept");  // rounds to 0, which is stored
    EXPECT_EQ(SLD::LoadData("SaveCodeRunTerrain", true), "kept");
    // The fields in memory follow at once, without another launch.
    EXPECT_EQ(MC::indexTypeTerrain, 3);
}

TEST_F(SaveCatalogueTest, EditedOrForeignEntriesFallBackToDefaults) {
    Launch();
    MC::totalCoin = 500;
    ModulesControllerSave::SaveCoin();
    MC::totalScore = 9000.0f;
    ModulesControllerSave::SaveScore();
    // Only the plain half changes. The check copy still belongs to "500", so the pair fails and
    // the entry counts as absent.
    fl::PlayerPrefs::SetString("SaveCoin", "999999");  // edited by hand
    ASSERT_TRUE(fl::PlayerPrefs::Save());
    Launch();
    EXPECT_EQ(MC::totalCoin, 0);
    // A refused entry does not take the others with it.
    EXPECT_EQ(MC::totalScore, 9000.0f);

    // The same file on another device: a different identifier, so a different key.
    WriteAll(dir / "device-id", "Zz9Zz-other-device-identifier\n");
    Launch();
    // The score that just verified is refused under the new key, though neither of its halves was
    // touched.
    EXPECT_EQ(MC::totalScore, 100.0f);
}

// A stored name with a space verifies and comes back at the next launch, not replaced by a fresh
// one: the player's name as typed (it is what the boards show), the room's without its spaces (the
// loader's rule for room names).
TEST_F(SaveCatalogueTest, NamesWithSpacesComeBack) {
    Launch();
    MC::namePlayOnline = "Play er";
    MC::nameRoomOnline = "My Room";
    ModulesControllerSave::SaveNetworkNamePlay();
    ModulesControllerSave::SaveNetworkNameRoom();
    Launch();
    EXPECT_EQ(MC::namePlayOnline, "Play er");
    EXPECT_EQ(MC::nameRoomOnline, "MyRoom");
}

TEST_F(SaveCatalogueTest, LaunchCountIsCappedAndOnlyTheFirstLaunchStampsTheClocks) {
    // Stored count and count after the launch: 5 becomes 6, 999 reaches the cap, and 1000 stays
    // there.
    for (const auto& [stored, expected] :
         std::vector<std::pair<int, int>>{{5, 6}, {999, 1000}, {1000, 1000}}) {
        // The entries are planted before the launch, so that even in the first round it finds a
        // count and does not take itself for the first one.
        fl::PlayerPrefs::Close();
        fl::PlayerPrefs::SetInt("SaveTotalUseGame", stored);
        // A year unlike the frozen clock's 2024, so that a new stamp would show.
        fl::PlayerPrefs::SetInt("GetSkisYear", 2020);
        ASSERT_TRUE(fl::PlayerPrefs::Save());
        Launch();
        EXPECT_EQ(MC::totalUseGame, expected);
        EXPECT_EQ(fl::PlayerPrefs::GetInt("SaveTotalUseGame"), expected);
        EXPECT_EQ(ModulesControllerSave::LoadOldDateTime("GetSkis").year, 2020) << "not re-stamped";
        // This clock was never stamped, and a launch that is not the first leaves it so; reading
        // it would give the current time.
        EXPECT_FALSE(fl::PlayerPrefs::HasKey("GetKeyYear"));
    }
}

TEST_F(SaveCatalogueTest, RewardClocksDefaultToTheCurrentTimePartByPart) {
    Launch();
    EXPECT_EQ(ModulesControllerSave::LoadOldDateTime("GetSkis"), kToday);
    fl::LocalClock::SetFixed(fl::LocalDateTime{2025, 1, 2, 3, 4, 5});
    EXPECT_EQ(ModulesControllerSave::LoadOldDateTime("Nothing"), (fl::LocalDateTime{2025, 1, 2, 3, 4, 5}));
    // Only the hour is stored, so 22 comes from the store and the other five parts from the clock.
    fl::PlayerPrefs::SetInt("PartHour", 22);
    EXPECT_EQ(ModulesControllerSave::LoadOldDateTime("Part"), (fl::LocalDateTime{2025, 1, 2, 22, 4, 5}));
    // Stamped while the clock says 2025. The clock then goes back to 2024, so the read after the
    // launch can give 2025 only from the store.
    ModulesControllerSave::SaveNewDateTime("GetKey");
    fl::LocalClock::SetFixed(kToday);
    Launch();
    EXPECT_EQ(ModulesControllerSave::LoadOldDateTime("GetKey"), (fl::LocalDateTime{2025, 1, 2, 3, 4, 5}));
}

TEST_F(SaveCatalogueTest, DamagedStoreStartsTheGameFromDefaults) {
    Launch();
    MC::totalCoin = 777;
    ModulesControllerSave::SaveCoin();
    fl::PlayerPrefs::Close();
    // Long enough to look like a real file but without the header an SQLite database starts with,
    // so it cannot be opened as one. The store is closed beforehand so that no open connection
    // writes over these bytes.
    WriteAll(PrefsFile(), std::string(8192, '\x7f'));
    ::testing::internal::CaptureStderr();
    Launch();
    // Only a fragment of the message is matched, which leaves the rest of its wording free to
    // change.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("were damaged"), std::string::npos);
    ExpectEmptyStoreDefaults();
    // The damaged file is moved and not deleted, so its bytes stay available.
    EXPECT_FALSE(fl::PlayerPrefs::Store().MovedAsideTo().empty());
    EXPECT_TRUE(std::filesystem::exists(fl::PlayerPrefs::Store().MovedAsideTo()));
    // Starting from defaults is not enough: the replacement must also take a save and give it back
    // at the next launch.
    MC::totalCoin = 5;
    ModulesControllerSave::SaveCoin();
    Launch();
    EXPECT_EQ(MC::totalCoin, 5);
}

// The check key comes from the device identifier: losing the identifier file must not lose the
// progress checked with it, and when no copy of it is left the old store is kept, not overwritten.
TEST_F(SaveCatalogueTest, ProgressSurvivesADamagedDeviceIdentifier) {
    // Each case damages the identifier files in its own way and says whether the coins must still
    // verify. One readable file of the two is enough; with neither, a new identifier and so a new
    // key take over.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;  // given the data folder
        bool progressKept;
    };
    const std::vector<Case> cases = {
        {"identifier garbled", [](const auto& d) { WriteAll(d / "device-id", "\xff\xfe garbled\n"); }, true},
        {"identifier emptied", [](const auto& d) { WriteAll(d / "device-id", ""); }, true},
        {"identifier removed", [](const auto& d) { std::filesystem::remove(d / "device-id"); }, true},
        {"identifier and its copy garbled",
         [](const auto& d) {
             // Both contents must be turned down as identifiers. Were either accepted, the store
             // would be checked with the wrong key instead of being set aside.
             WriteAll(d / "device-id", "x\n");
             WriteAll(d / "device-id.copy", "y y\n");
         },
         false},
        {"identifier and its copy removed",
         [](const auto& d) {
             std::filesystem::remove(d / "device-id");
             std::filesystem::remove(d / "device-id.copy");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole folder goes, identifier included, so that no case inherits the files of the
        // one before. The store is closed first because its file is among those removed.
        fl::PlayerPrefs::Close();
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        Launch();
        MC::totalCoin = 777;
        ModulesControllerSave::SaveCoin();
        // A second checked entry of another kind: losing it would show a returning player the
        // first-run guide again.
        MC::gameGuide = "NO";
        ModulesControllerSave::SaveGameGuide();
        // The damage happens between two runs, with the coins already written and the store not in
        // use.
        fl::PlayerPrefs::Close();
        c.damage(dir.path);

        ::testing::internal::CaptureStderr();
        Launch();
        const std::string report = ::testing::internal::GetCapturedStderr();
        // Empty when this launch moved nothing aside.
        const std::filesystem::path kept = fl::PlayerPrefs::Store().MovedAsideTo();
        if (c.progressKept) {
            EXPECT_EQ(MC::totalCoin, 777) << report;
            EXPECT_EQ(MC::gameGuide, "NO") << "the first-run guide is not due again";
            EXPECT_TRUE(kept.empty()) << kept;
        } else {
            ExpectEmptyStoreDefaults();
            // Stops the test here, since the lines below open the file at this path.
            ASSERT_FALSE(kept.empty()) << "the old store was not kept aside: " << report;
            EXPECT_NE(report.find(kept.string()), std::string::npos) << "says where: " << report;
            // Opened directly and not as the game's store, so no launch step touches it. The plain
            // half needs no key, which is why "777" can be read although the identifier is lost.
            fl::PrefStore old(kept);
            EXPECT_EQ(old.GetString("SaveCoin"), "777") << "the old store is kept whole";
            EXPECT_TRUE(old.HasKey("SaveCoinmh"));
        }
        // The next game over writes into the store the next launch reads, under the key it checks.
        MC::totalCoin += 1;
        ModulesControllerSave::SaveCoin();
        Launch();
        // 777 plus 1 where the progress was kept, 0 plus 1 where the store was replaced.
        EXPECT_EQ(MC::totalCoin, c.progressKept ? 778 : 1);
        // The second launch finds identifier and store in agreement, so setting aside happens once
        // and not at each start.
        EXPECT_TRUE(fl::PlayerPrefs::Store().MovedAsideTo().empty());
    }
}

TEST_F(SaveCatalogueTest, LanguageTablesJoinTheLoaderAndTheSettings) {
    int calls = 0;
    // Starts at a value the flag does not take, so that a choice which never ran is not mistaken
    // for one that saw 0.
    int flagSeen = -1;
    // Stands in for the language tables. It captures the locals by reference, so it must be gone
    // before they are; TearDown clears it.
    MC::startUpLanguageChoice = [&] {
        ++calls;
        flagSeen = MC::autoCheckLang;
        MC::indexLanguage = 3;
    };
    Launch();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(flagSeen, 1) << "the check flag is read before the choice runs";
    // Nothing the loader does after the choice may overwrite the index it picked.
    EXPECT_EQ(MC::indexLanguage, 3);
    // Only the start-up choice is installed, not the function giving short codes, so the language
    // is skipped while the other settings are still saved.
    ModulesControllerSave::SaveSettingValue();
    EXPECT_FALSE(fl::PlayerPrefs::HasKey("SaveSetLanguage")) << "no code is stored without the tables";
    EXPECT_EQ(SLD::LoadData("SaveSensitivity", true), "60");
}

// Gains added to stored totals hold at the total's cap instead of wrapping round: a rich player's
// game over, a reward read from the server, the first-game bonus; what is stored reads back so.
TEST_F(SaveCatalogueTest, TotalsHoldAtTheirCapsInsteadOfWrappingRound) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        // The total is given by address because the cases watch different fields; before is put
        // there just ahead of the gain, and after must hold both in memory and after a launch.
        const char* what;
        std::function<void()> gain;
        int* total;
        int before, after;
    };
    // Coins and keys hold at the largest int: 500 coins with room for 10 stop there instead of
    // turning negative. The others have lower caps of their own: 9999 hoverboards, 10 head starts
    // and 7 boosters. The first bonus case starts 4999 below the cap, so it passes only if the
    // bonus is at least that large. The last case covers the other end, where a negative reward
    // must not take anything away.
    const Case cases[] = {
        {"run coins at game over", [] { MC::coinPlayer = 500; ModulesControllerRun::HandleGameOver(); }, &MC::totalCoin, kMax - 10, kMax},
        {"first-game bonus", [] { ModulesControllerRun::ShowBonusFirst(); }, &MC::totalCoin, kMax - 4999, kMax},
        {"coin reward", [] { ModulesControllerRun::BonusMissionsChallenge(0, "", 100000); }, &MC::totalCoin, kMax - 100, kMax},
        {"key reward", [] { ModulesControllerRun::BonusMissionsChallenge(1, "", kMax); }, &MC::totalKey, 7, kMax},
        {"hoverboard reward", [] { ModulesControllerRun::BonusMissionsChallenge(2, "", kMax); }, &MC::totalSkis, 9000, 9999},
        {"head-start reward", [] { ModulesControllerRun::BonusMissionsChallenge(3, "", kMax); }, &MC::totalHeadStart, 9, 10},
        {"booster reward", [] { ModulesControllerRun::BonusMissionsChallenge(4, "", kMax); }, &MC::totalScoreBooster, 6, 7},
        {"a reward below zero adds nothing", [] { ModulesControllerRun::BonusMissionsChallenge(1, "", -5); }, &MC::totalKey, 40, 40},
    };
    for (const Case& c : cases) {
        // The store is shared by the cases, so a total left at its cap by one is loaded again
        // here; the starting value is set after this launch for that reason.
        Launch();
        *c.total = c.before;
        // No save call follows: the gain itself has to store the new total.
        c.gain();
        EXPECT_EQ(*c.total, c.after) << c.what;
        // Reading back matters at the cap, where the text "2147483647" must still parse as an int.
        Launch();
        EXPECT_EQ(*c.total, c.after) << c.what << ": as stored";
    }
}

}  // namespace
}  // namespace game
