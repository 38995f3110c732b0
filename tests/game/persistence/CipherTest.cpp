// The check-copy cipher and the protected entries it guards, on a real preference file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceId.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/prefs/TempDir.h"

namespace game {
namespace {

using SLD = SaveLoadDataController;

class CipherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fl::DataFolder::SetDataDir(dir.path);
        fl::PlayerPrefs::Open(dir / "preferences.sqlite");
        SLD::khoaBiMat = "k3Y9z";
    }
    void TearDown() override {
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
    }
    fl::test::TempDir dir;
};

TEST(CipherTableTest, HoldsEachDigitLetterAndMarkOnce) {
    std::set<char> units;
    for (const auto& entry : SLD::banKyTu) {
        ASSERT_EQ(entry.size(), 1u);
        units.insert(entry[0]);
    }
    EXPECT_EQ(units.size(), 67u);
    for (char c : std::string("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ;-.,/"))
        EXPECT_EQ(units.count(c), 1u) << c;
    const std::string placeholder = SLD::kPlaceholderKey;
    EXPECT_EQ(placeholder.size(), 6u);
    for (char c : placeholder) EXPECT_EQ(units.count(c), 1u) << c;
}

TEST(CipherAlgorithmTest, KeyStreamFitsTheKeyToTheText) {
    struct Case {
        std::string text, key;
        std::vector<int> stream;
    };
    const std::vector<Case> cases = {
        {"12345", "ab", {10, 11, 10, 11, 10}},  // shorter key: repeated, then cut
        {"12", "abcdef", {10, 11}},             // longer key: cut
        {"123", "a0Z", {10, 0, 61}},            // same length: as it is
        {"1234", "a b", {10, 11, 10, 0}},       // a unit outside the table fills nothing
        {"123", "", {0, 0, 0}},                 // an empty key gives a zero stream
        {"", "abc", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SLD::ViTriPhanTuKhoa(c.text, c.key), c.stream) << c.text << "/" << c.key;
}

TEST(CipherAlgorithmTest, KnownAnswers) {
    struct Case {
        std::string plain, key, cipher;
    };
    const std::vector<Case> cases = {
        {"123", "ab", "bdd"},  // 1+10, 2+11, 3+10
        {"/", "Z", "Y"},       // (66 + 61) mod 67 = 60
        {"a b", "11", "bc"},   // the space is dropped, the position still counts
        {"001;003", "00000", "001;003"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SLD::MaHoaVigenere(c.plain, c.key), c.cipher) << c.plain;
        if (c.plain.find(' ') == std::string::npos) {
            EXPECT_EQ(SLD::GiaiMaVigenere(c.cipher, c.key), c.plain);
        }
    }
}

TEST_F(CipherTest, TableValuesReadBackUnchanged) {
    const std::vector<std::string> values = {
        "0",
        "42",
        "0123456789",
        "YES",
        "001;002;003;004;005;006;007;008;009;010",  // longer than the key
        "ab",                                       // shorter than the key
        "k3Y9z",
        "-250",
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ;-.,/",
    };
    for (const auto& value : values) {
        SLD::SaveData("Entry", value, true);
        EXPECT_EQ(SLD::LoadData("Entry", true), value);
        EXPECT_EQ(fl::PlayerPrefs::GetString("Entry"), value) << "the plain half is readable";
        EXPECT_EQ(fl::PlayerPrefs::GetString("Entrymh"), SLD::MaHoaVigenere(value, SLD::khoaBiMat));
    }
    fl::PlayerPrefs::Close();  // and from the file, not only from memory
    fl::PlayerPrefs::Open(dir / "preferences.sqlite");
    EXPECT_EQ(SLD::LoadData("Entry", true), values.back());
}

TEST_F(CipherTest, EmptyValuesReadAsAbsent) {
    SLD::SaveData("Entry", "", true);
    EXPECT_EQ(SLD::LoadData("Entry", true), "");
}

// Free text the player types (names) holds characters the cipher's table lacks; each must read back
// as typed, from the file, at the next launch.
TEST_F(CipherTest, ValuesOutsideTheTableReadBackUnchanged) {
    const std::vector<std::string> values = {
        "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd",      // Иван
        "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89",  // さくら
        "two words",
        " ",
        "caf\xc3\xa9",                                                  // café
        "\xf0\x9f\x8f\x83\xe2\x80\x8d\xe2\x99\x80\xef\xb8\x8f runner",  // an emoji sequence
        "a:b",
        "50%,100%",                            // the mark and the escape unit themselves
        ",41",                                 // looks like an escaped "A": must stay ",41"
        "\xd9\x85\xd8\xad\xd9\x85\xd8\xaf 7",  // محمد 7
        std::string("a\0b", 3),
    };
    const auto name = [](size_t i) { return "Name" + std::to_string(i); };
    for (size_t i = 0; i < values.size(); ++i) {
        SLD::SaveData(name(i), values[i], true);
        EXPECT_EQ(SLD::LoadData(name(i), true), values[i]) << values[i];
        EXPECT_EQ(fl::PlayerPrefs::GetString(name(i)), values[i]) << "the plain half is the value as typed";
    }
    fl::PlayerPrefs::Close();  // and from the file, not only from memory
    fl::PlayerPrefs::Open(dir / "preferences.sqlite");
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(SLD::LoadData(name(i), true), values[i]) << values[i];
}

// Stores written by earlier versions hold table values in the plain form; they read as before, and
// a table value saved now is stored byte for byte as then.
TEST_F(CipherTest, TheEarlierFormStillReads) {
    for (const std::string value : {"1500", "001;003;007", "EN", "24;12;2026"}) {
        fl::PlayerPrefs::SetString("Old", value);
        fl::PlayerPrefs::SetString("Oldmh", SLD::MaHoaVigenere(value, SLD::khoaBiMat));
        fl::PlayerPrefs::Save();
        EXPECT_EQ(SLD::LoadData("Old", true), value);
        SLD::SaveData("Now", value, true);
        EXPECT_EQ(fl::PlayerPrefs::GetString("Nowmh"), fl::PlayerPrefs::GetString("Oldmh"));
    }
}

TEST_F(CipherTest, TamperedValuesOutsideTheTableAreStillRefused) {
    const std::string ivan = "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd";  // Иван
    const std::string petr = "\xd0\x9f\xd1\x91\xd1\x82\xd1\x80";  // Пётр
    struct Case {
        const char* what;
        std::string plain, check;
    };
    const auto checkOf = [](const std::string& v) { return SLD::CheckCopy(v); };
    const std::string other = "Zy9xW";
    std::string withOtherKey;
    {
        const std::string kept = SLD::khoaBiMat;
        SLD::khoaBiMat = other;
        withOtherKey = SLD::CheckCopy(ivan);
        SLD::khoaBiMat = kept;
    }
    const std::vector<Case> cases = {
        {"another name under the check copy", petr, checkOf(ivan)},
        {"a space added", ivan + " ", checkOf(ivan)},
        {"the check copy of another name", ivan, checkOf(petr)},
        {"the check copy of another device", ivan, withOtherKey},
        {"the mark dropped", ivan, checkOf(ivan).substr(1)},
        {"the plain cipher of the table form", ivan,
         SLD::MaHoaVigenere(SLD::TableForm(ivan), SLD::khoaBiMat)},
        {"a table value under a marked copy", SLD::TableForm(ivan), checkOf(ivan)},
        {"a marked copy for a table value", "1500", std::string(1, SLD::kWideMark) + checkOf("1500")},
        {"the earlier check copy of a value with a space", "two words",
         SLD::MaHoaVigenere("two words", SLD::khoaBiMat)},
        {"the mark alone", ivan, std::string(1, SLD::kWideMark)},
        // The plain cipher drops a trailing space, so its copy of "1500" also fits "1500 ": that pair
        // must not verify (the counter would parse as 14984).
        {"a space after a counter", "1500 ", checkOf("1500")},
    };
    for (const Case& c : cases) {
        fl::PlayerPrefs::SetString("Name", c.plain);
        fl::PlayerPrefs::SetString("Namemh", c.check);
        EXPECT_EQ(SLD::LoadData("Name", true), "") << c.what;
        EXPECT_TRUE(SLD::IsTampered("Name")) << c.what;
    }
}

TEST_F(CipherTest, EditingEitherHalfMakesTheEntryAbsent) {
    SLD::SaveData("SaveCoin", "1500", true);
    fl::PlayerPrefs::SetString("SaveCoin", "99999");
    EXPECT_EQ(SLD::LoadData("SaveCoin", true), "");

    SLD::SaveData("SaveCoin", "1500", true);
    fl::PlayerPrefs::SetString("SaveCoinmh", SLD::MaHoaVigenere("1501", SLD::khoaBiMat));
    EXPECT_EQ(SLD::LoadData("SaveCoin", true), "");

    SLD::SaveData("SaveCoin", "1500", true);
    fl::PlayerPrefs::DeleteKey("SaveCoinmh");
    EXPECT_EQ(SLD::LoadData("SaveCoin", true), "");
}

TEST_F(CipherTest, DeleteRemovesBothHalves) {
    SLD::SaveData("SaveKey", "7", true);
    SLD::DeleteVar("SaveKey");
    fl::PlayerPrefs::Close();
    fl::PlayerPrefs::Open(dir / "preferences.sqlite");
    EXPECT_FALSE(fl::PlayerPrefs::HasKey("SaveKey"));
    EXPECT_FALSE(fl::PlayerPrefs::HasKey("SaveKeymh"));
    EXPECT_EQ(SLD::LoadData("SaveKey", true), "");
}

TEST_F(CipherTest, AnotherDevicesPairsNeverVerify) {
    SLD::khoaBiMat = "aB3dE";
    SLD::SaveData("SaveScore", "12345", true);
    const std::string firstCheck = fl::PlayerPrefs::GetString("SaveScoremh");
    SLD::khoaBiMat = "Zy9xW";
    EXPECT_EQ(SLD::LoadData("SaveScore", true), "");
    SLD::SaveData("SaveScore", "12345", true);
    EXPECT_NE(fl::PlayerPrefs::GetString("SaveScoremh"), firstCheck);
    SLD::khoaBiMat = "aB3dE";
    EXPECT_EQ(SLD::LoadData("SaveScore", true), "");
}

TEST_F(CipherTest, KeyComesFromTheDeviceOrTheSetting) {
    ::unsetenv(SLD::kCheckKeySetting);
    SLD::UseDeviceKey();
    EXPECT_EQ(SLD::khoaBiMat, fl::DeviceId::Get().substr(0, 5));
    EXPECT_EQ(SLD::khoaBiMat.size(), 5u);

    ::setenv(SLD::kCheckKeySetting, "carried-over", 1);
    SLD::UseDeviceKey();
    EXPECT_EQ(SLD::khoaBiMat, "carried-over");
    ::setenv(SLD::kCheckKeySetting, "", 1);  // empty counts as unset
    SLD::UseDeviceKey();
    EXPECT_EQ(SLD::khoaBiMat, fl::DeviceId::Get().substr(0, 5));
    ::unsetenv(SLD::kCheckKeySetting);
}

}  // namespace
}  // namespace game
