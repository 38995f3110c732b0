// The player's country: the country list the game ships (every ISO 3166-1 code, its names, its flag),
// and the settings dialog's country row on the shipped game — chosen in the list, stored under
// "CodeCountry", read back at the next launch, sent as "Null" while none is chosen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/flow/MessageListCountryHandler.h"
#include "game/flow/MessageSettingHandler.h"
#include "game/language/AllLanguagesManager.h"
#include "game/language/CountryList.h"
#include "game/persistence/ModulesControllerSave.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;
using SLD = SaveLoadDataController;
using ALM = AllLanguagesManager;

// Turns a short code into the index that the country functions take, so the tests do not depend on
// the order of the languages.
int Language(const char* shortCode) {
    return ALM::IndexOfShort(shortCode);
}

TEST(CountryListTest, EveryCountryHasATwoLetterCodeANameInEachLanguageAndAFlag) {
    ALM::Load();
    const auto& all = CountryList::All();
    ASSERT_FALSE(all.empty());
    // This test launches no game, so it registers the atlas loader itself before asking for the
    // atlas.
    fl::ui::SpriteAtlas::RegisterLoaders();
    std::string error;
    const auto atlas = fl::Assets::Load<fl::ui::SpriteAtlas>("ui/atlas.json", &error);
    ASSERT_TRUE(atlas) << error;
    std::set<std::string> codes;
    for (const auto& c : all) {
        // The length is checked first, which keeps both index reads inside the string when a code
        // is empty or a single letter.
        EXPECT_TRUE(c.code.size() == 2 && std::isupper(c.code[0]) && std::isupper(c.code[1])) << c.code;
        // The insert reports false for a code already in the set, which is how a duplicate row is
        // found.
        EXPECT_TRUE(codes.insert(c.code).second) << c.code << " twice";
        for (const auto& name : c.names) EXPECT_FALSE(name.empty()) << c.code;
        // A flag is a sprite named after its code, such as country_DE. The atlas and the lookup
        // the game uses are both asked, so a failure in either one shows.
        EXPECT_NE(atlas->Find("country_" + c.code), nullptr) << "no flag for " << c.code;
        EXPECT_TRUE(CountryList::Flag(c.code)) << c.code;
    }
    // The shipped list is the one iso-codes holds, where the package is installed to compare with.
    const std::filesystem::path iso = "/usr/share/iso-codes/json/iso_3166-1.json";
    if (std::filesystem::exists(iso)) {
        std::ifstream in(iso);
        std::set<std::string> isoCodes;
        const nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& e : doc["3166-1"]) isoCodes.insert(e["alpha_2"].get<std::string>());
        // Comparing whole sets fails both for a code the game lacks and for one that the
        // standard's list does not have.
        EXPECT_EQ(codes, isoCodes) << "content/language/countries.json is out of date: run tools/countrygen";
    }
}

TEST(CountryListTest, NamesComeInTheCurrentLanguageAndSortAsAReaderLooksForThem) {
    struct Case {
        const char* language;
        const char* code;
        const char* name;
    };
    // The expected names are UTF-8 bytes written as escapes. The rows cover Latin, Cyrillic,
    // Arabic and Japanese script, and the same code in three languages.
    for (const Case& c :
         {Case{"EN", "DE", "Germany"},
          Case{"RU", "DE", "\xd0\x93\xd0\xb5\xd1\x80\xd0\xbc\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x8f"},
          Case{"FR", "DE", "Allemagne"}, Case{"JP", "JP", "\xe6\x97\xa5\xe6\x9c\xac"},
          Case{"VN", "VN", "Vi\xe1\xbb\x87t Nam"}, Case{"SA", "EG", "\xd9\x85\xd8\xb5\xd8\xb1"},
          Case{"EN", "BO", "Bolivia"}})  // the everyday name, not the official one
        EXPECT_EQ(CountryList::Name(c.code, Language(c.language)), c.name) << c.language << " " << c.code;
    EXPECT_EQ(CountryList::Name("QQ", 0), "QQ") << "a code the list lacks shows as itself";
    EXPECT_FALSE(CountryList::Flag("QQ"));

    // "Åland Islands" sorts under A, between Afghanistan and Albania, not after Zimbabwe.
    const auto english = CountryList::ByName(0);
    std::vector<std::string> first;
    // The second condition keeps a list of fewer than four entries from being read past its end;
    // the comparison below then fails instead.
    for (size_t i = 0; i < 4 && i < english.size(); ++i) first.push_back(english[i]->code);
    // With the ring on the A ignored the order is Afghanistan, Aland, Albania, Algeria: "Af" comes
    // before "Al", then "Ala", "Alb" and "Alg".
    EXPECT_EQ(first, (std::vector<std::string>{"AF", "AX", "AL", "DZ"}));
    EXPECT_EQ(english.size(), CountryList::All().size());
    const auto french = CountryList::ByName(Language("FR"));
    // Gives the place of a code in the French order. A code that is not there gives the list's
    // size, a place behind every real row.
    const auto at = [&](const char* code) {
        for (size_t i = 0; i < french.size(); ++i)
            if (french[i]->code == code) return i;
        return french.size();
    };
    // Égypte, Espagne, États-Unis, Éthiopie: the accent does not send them past Zimbabwe.
    EXPECT_LT(at("EG"), at("ES"));
    EXPECT_LT(at("ES"), at("US"));
    // Without accents the names begin "Eg", "Es", "Eta" and "Eth", so the United States come
    // before Ethiopia on the third letter.
    EXPECT_LT(at("US"), at("ET"));
    EXPECT_LT(at("ET"), at("ZW"));
}

struct CountrySettingTest : ShippedGameTest {
    // Both paths end in a slash so that a child's name can be appended directly.
    const std::string S = "Dialogs/Settings/Panel/Country/";
    const std::string L = "Dialogs/CountryList/Panel/List/Content/";
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // it in ASSERT_NO_FATAL_FAILURE, which also stops the test.
    void OpenSettings() {
        game.Press("UI/Menu/Setting");
        game.Frame();
        ASSERT_TRUE(game.Open("Dialogs/Settings"));
    }
    void OpenList() {
        game.Press(S + "Value");
        game.Frame();
        ASSERT_TRUE(game.Open("Dialogs/CountryList"));
    }
    // Presses a row and gives the list up to two seconds to close. The result of the wait is not
    // checked here, so a list that stays open shows up in the caller's later checks.
    void Choose(const std::string& row) {
        game.Press(L + row);
        game.RunUntil([&] { return !game.Open("Dialogs/CountryList"); }, 2);
    }
    std::string Shown() { return game.TextOf((S + "Value/ValueCodeCountry").c_str()); }
    const fl::GameObject* Flag() { return game.Find((S + "Value/Flag").c_str()); }
    // Gives an empty string when the object, its image or its sprite is absent, so a missing flag
    // fails the comparison instead of dereferencing null.
    std::string FlagSprite() {
        const auto* image = Flag() ? Flag()->GetComponent<fl::ui::Image>() : nullptr;
        return image && image->sprite ? image->sprite->name : "";
    }
};

TEST_F(CountrySettingTest, ANewPlayerHasNoCountryAndTheListChoosesStoresAndClearsIt) {
    ASSERT_TRUE(game.Launch());
    EXPECT_EQ(MC::codeCountry, "");
    // The player's field stays empty while no country is chosen; the word "Null" appears only in
    // the form that is sent.
    EXPECT_EQ(MC::CodeCountrySent(), "Null");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(game.TextOf((S + "TextCodeCountry").c_str()), "YOUR COUNTRY");
    // The competitor's row has a title of its own and must not repeat the player's.
    EXPECT_NE(game.TextOf("Dialogs/Settings/Panel/Competitor/TextCompetitor"), "YOUR COUNTRY");
    EXPECT_EQ(Shown(), "Not set");
    EXPECT_FALSE(Flag()->activeSelf()) << "no flag while no country is chosen";

    ASSERT_NO_FATAL_FAILURE(OpenList());
    EXPECT_EQ(game.TextOf("Dialogs/CountryList/Panel/Header/TextTitle"), "YOUR COUNTRY");
    EXPECT_EQ(game.TextOf((L + "Item/Name").c_str()), "Not set");
    // Dropping the trailing slash names the container itself. It holds one row per country and one
    // more, "Item", for "Not set".
    EXPECT_EQ(game.Find(L.substr(0, L.size() - 1).c_str())->children().size(), CountryList::All().size() + 1);
    EXPECT_EQ(game.TextOf((L + "DE/Name").c_str()), "Germany");
    Choose("DE");
    EXPECT_EQ(MC::codeCountry, "DE");
    EXPECT_EQ(MC::CodeCountrySent(), "DE");
    // Reading with the check turned on proves more than the field above: the value is in the store
    // and its check copy agrees with it.
    EXPECT_EQ(SLD::LoadData("CodeCountry", true), "DE") << "stored at once, with its check copy";
    EXPECT_TRUE(game.Open("Dialogs/Settings")) << "the settings dialog stays under the closed list";
    EXPECT_EQ(Shown(), "Germany");
    EXPECT_TRUE(Flag()->activeSelf());
    EXPECT_EQ(FlagSprite(), "country_DE");

    // A language change repaints the row in the new language; the list opens in it too.
    game.Press("Dialogs/Settings/Panel/Language/Value");
    game.Frame();
    // Language rows are named by index, so the name is built from the index of the Russian entry.
    game.Press("Dialogs/LanguageList/Panel/Content/Item" + std::to_string(Language("RU")));
    game.RunUntil([&] { return !game.Open("Dialogs/LanguageList"); }, 2);
    EXPECT_EQ(Shown(), "\xd0\x93\xd0\xb5\xd1\x80\xd0\xbc\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x8f");  // Германия
    ASSERT_NO_FATAL_FAILURE(OpenList());
    EXPECT_EQ(game.TextOf((L + "FR/Name").c_str()),
              "\xd0\xa4\xd1\x80\xd0\xb0\xd0\xbd\xd1\x86\xd0\xb8\xd1\x8f");

    // The back key closes the list alone.
    game.Back();
    // The list may take some frames to close after the key, so the test waits for it before
    // looking at what is still open.
    game.RunUntil([&] { return !game.Open("Dialogs/CountryList"); }, 2);
    EXPECT_FALSE(game.Open("Dialogs/CountryList"));
    EXPECT_TRUE(game.Open("Dialogs/Settings"));
    EXPECT_EQ(MC::codeCountry, "DE") << "closing the list changes nothing";

    // "Not set" takes the country away: the entry goes, absent is the default.
    ASSERT_NO_FATAL_FAILURE(OpenList());
    Choose("Item");
    EXPECT_EQ(MC::codeCountry, "");
    EXPECT_EQ(MC::CodeCountrySent(), "Null");
    EXPECT_FALSE(fl::PlayerPrefs::HasKey("CodeCountry"));
    // The check copy lives under its own key and has to go together with the value.
    EXPECT_FALSE(fl::PlayerPrefs::HasKey("CodeCountrymh"));
    EXPECT_FALSE(Flag()->activeSelf());
}

TEST_F(CountrySettingTest, TheChosenCountryIsThereAtTheNextLaunch) {
    ASSERT_TRUE(game.Launch());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_NO_FATAL_FAILURE(OpenList());
    Choose("JP");
    // Opened again, the list shows the chosen row, far down under J.
    ASSERT_NO_FATAL_FAILURE(OpenList());
    // The list gets half a second of frames before the rectangles are read, so they show where the
    // rows rest after opening.
    game.Run(0.5);
    const auto* view = game.Find("Dialogs/CountryList/Panel/List")->GetComponent<fl::ui::RectTransform>();
    const auto* row = game.Find((L + "JP").c_str())->GetComponent<fl::ui::RectTransform>();
    EXPECT_TRUE(view->ScreenRect().Contains(row->ScreenRect().center())) << "the chosen row is in view";
    const auto* first = game.Find((L + "AF").c_str())->GetComponent<fl::ui::RectTransform>();
    // This is the counterpart of the check above: in a view tall enough for all rows the chosen
    // one would be visible without any scrolling.
    EXPECT_FALSE(view->ScreenRect().Contains(first->ScreenRect().center())) << "the list is scrolled";
    game.Stop();
    ASSERT_TRUE(game.Launch());
    EXPECT_EQ(MC::codeCountry, "JP");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(Shown(), "Japan");
    EXPECT_EQ(FlagSprite(), "country_JP");
}

// What an earlier session or a hand in the store left under "CodeCountry".
TEST_F(CountrySettingTest, AStoredCountryIsReadOnlyWhenItVerifiesAndIsACode) {
    struct Case {
        const char* what;
        // Fills the store before the launch, so the launch itself has to judge what it finds
        // there.
        std::function<void()> store;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"a stored code", [] { SLD::SaveData("CodeCountry", "BR", true); }, "BR"},
        {"edited by hand",
         [] {
             // The first call writes BR with its check copy. The plain write after it changes only
             // the value, so AR stands beside a copy made for BR and is refused, although AR is a
             // valid code.
             SLD::SaveData("CodeCountry", "BR", true);
             fl::PlayerPrefs::SetString("CodeCountry", "AR");
             fl::PlayerPrefs::Save();
         },
         ""},
        {"small letters", [] { SLD::SaveData("CodeCountry", "br", true); }, ""},
        {"three letters", [] { SLD::SaveData("CodeCountry", "BRA", true); }, ""},
        {"the post's word for none", [] { SLD::SaveData("CodeCountry", "Null", true); }, ""},
        {"not a letter",
         [] {
             // The literal is split because a hex escape takes every hex digit that follows it,
             // and B is one. The text is a U with two dots and a B: two characters, but three
             // bytes in UTF-8.
             SLD::SaveData("CodeCountry",
                           "\xc3\x9c"
                           "B",
                           true);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a game of its own, so an entry stored by one row cannot decide the result
        // of the next.
        ShippedGame fresh;
        fresh.Store(c.store);
        ASSERT_TRUE(fresh.Launch());
        EXPECT_EQ(MC::codeCountry, c.code);
        // An empty expected code means the stored value was refused, and what is sent is then the
        // same "Null" as for a player who never chose.
        EXPECT_EQ(MC::CodeCountrySent(), *c.code ? c.code : "Null");
    }
}

}  // namespace
}  // namespace game::test
