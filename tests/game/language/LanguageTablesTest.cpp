// The texts table: a missing, damaged or empty file is said once and never read again, and every
// text then reads as its key; a good file gives each key its eleven strings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/content/Assets.h"
#include "game/language/AllLanguagesManager.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A table of one key, in the shipped file's form.
const char* const kGoodTable =
    R"({"texts": {"menuPlay": ["PLAY", "ИГРАТЬ", "JOUER", "SPIELEN", "JUGAR", "JOGAR", "", "", "", "", ""]}})";

struct LanguageTablesTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("fl-texts-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(dir / "language");
        fl::Assets::SetContentDir(dir);
    }
    void TearDown() override {
        AllLanguagesManager::Unload();
        fl::Assets::SetContentDir(fl::Assets::DefaultContentDir());
        fs::remove_all(dir);
    }
    void WriteTable(const std::string& text) { std::ofstream(dir / "language" / "texts.json") << text; }
};

TEST_F(LanguageTablesTest, ABadTableIsSaidOnceAndTextsFallBackToTheirKeys) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // none: no file at all
        const char* reason;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "cannot be read"},
        {"not JSON", std::string(R"({"texts": {"menuPlay": [)"), "not valid JSON"},
        {"no texts table", std::string(R"({"languages": ["EN"]})"), "no \"texts\" table"},
        {"empty texts table", std::string(R"({"texts": {}})"), "holds no texts"},
        {"texts that are not lists", std::string(R"({"texts": {"menuPlay": "PLAY"}})"), "holds no texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AllLanguagesManager::Unload();
        fs::remove(dir / "language" / "texts.json");
        if (c.file) WriteTable(*c.file);
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 5; ++i) {  // every screen refresh looks texts up
            EXPECT_EQ(AllLanguagesManager::Get("menuPlay"), "menuPlay");
            EXPECT_EQ(AllLanguagesManager::Get("playSaveMe", 3), "playSaveMe");
        }
        EXPECT_EQ(AllLanguagesManager::keyCount(), 0u);
        EXPECT_FALSE(AllLanguagesManager::Load());
        // A good file put in place now is not read: the table is read once per run, not per lookup.
        WriteTable(kGoodTable);
        EXPECT_EQ(AllLanguagesManager::Get("menuPlay"), "menuPlay");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("language/texts.json"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
}

TEST_F(LanguageTablesTest, AGoodTableIsReadQuietlyAndGivesEachLanguageItsText) {
    WriteTable(kGoodTable);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(AllLanguagesManager::Load());
    EXPECT_EQ(AllLanguagesManager::Get("menuPlay", 0), "PLAY");
    EXPECT_EQ(AllLanguagesManager::Get("menuPlay", 2), "JOUER");
    EXPECT_EQ(AllLanguagesManager::Get("menuPlay", 7), "PLAY") << "an empty entry shows English";
    EXPECT_EQ(AllLanguagesManager::Get("noSuchKey"), "noSuchKey");
    EXPECT_EQ(AllLanguagesManager::keyCount(), 1u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(LanguageTablesTest, TheShippedTableLoads) {
    fl::Assets::SetContentDir(fl::Assets::DefaultContentDir());
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(AllLanguagesManager::Load());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(AllLanguagesManager::Get("menuPlay", 0), "PLAY");
    EXPECT_EQ(AllLanguagesManager::Get("menuSetting", 5), "CONFIGURAÇÃO");
}

}  // namespace
}  // namespace game
