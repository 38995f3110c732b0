// The shipped language tables as the game reads them: the parts joined in ({gameName},
// {coinBonusInvite}), the nested texts, the language axis and its names, the start-up choice from
// the stored code, and captions in a right-to-left language.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/ModulesController.h"
#include "game/flow/Captions.h"
#include "game/language/AllLanguagesManager.h"

namespace game {
namespace {

using ALM = AllLanguagesManager;

// Reads texts through the static lookups and compares them with known wordings, counts and codes.
// A lookup takes a language index or, when that is left out, uses
// ModulesController::indexLanguage. That index is shared by the whole process, so the tests that
// change it set it back to 0 at their end.
TEST(LanguageRuntimeTest, ThePartsAreJoinedIntoEveryLanguage) {
    for (int language = 0; language < ALM::kLanguageCount; ++language) {
        SCOPED_TRACE(ALM::LanguageShort(language));
        EXPECT_EQ(ALM::Get("notifiTitle", language), "Ferrolane");
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with the name.
        EXPECT_EQ(ALM::Get("menuInforDetail", language).rfind("Ferrolane ", 0), 0u);
        EXPECT_NE(ALM::Get("menuInforEnd", language).find("Ferrolane"), std::string::npos);
        EXPECT_NE(
            ALM::Get("menuNoteInvite", language).find(std::to_string(ModulesController::coinBonusInvite)),
            std::string::npos);
        // A brace left in the text would mean a placeholder that was not filled in.
        EXPECT_EQ(ALM::Get("menuNoteInvite", language).find('{'), std::string::npos);
    }
    EXPECT_EQ(
        ALM::Get("menuNoteInvite", 0),
        "Send out invitations to your friends <color=green>(300 coins/ friend)</color>. The more friends you "
        "invite, the more coins you will get.");
    EXPECT_NE(ALM::Get("menuNoteInvite", 7).find("（300"), std::string::npos)
        << "full-width parentheses in Japanese";
}

TEST(LanguageRuntimeTest, NestedTextsHoldTheirItemsInEveryLanguage) {
    struct Case {
        const char* key;
        size_t items;
    };
    // The counts must hold for the tables as a whole; the lookups below take the key, then the
    // item, then the language.
    for (const Case& c : {Case{"heroInfoHero", 7}, Case{"heroInfoHoverboard", 10}, Case{"shopPackage", 3},
                          Case{"otherNameItemBonus", 5}, Case{"otherInfoItemBonus", 5}})
        EXPECT_EQ(ALM::NestedCount(c.key), c.items) << c.key;
    EXPECT_EQ(ALM::GetNested("heroInfoHero", 1, 0).rfind("Name: Stella\nFemale", 0), 0u);
    EXPECT_EQ(ALM::GetNested("heroInfoHero", 0, 1).rfind("Имя: Max", 0), 0u);
    EXPECT_EQ(ALM::GetNested("otherNameItemBonus", 0, 0), "COIN PACKAGE");
    EXPECT_EQ(ALM::GetNested("heroInfoHoverboard", 1, 9).rfind("Outspace SL", 0), 0u)
        << "the board's name stays";
    // The package list has three items, 0 to 2, so item 3 is the first one past the end.
    EXPECT_EQ(ALM::GetNested("shopPackage", 3, 0), "shopPackage") << "an item past the end reads as its key";
    ModulesController::indexLanguage = 2;
    // Without a language argument the lookup must follow the current index, here 2.
    EXPECT_EQ(ALM::GetNested("otherNameItemBonus", 0), ALM::GetNested("otherNameItemBonus", 0, 2));
    ModulesController::indexLanguage = 0;
}

TEST(LanguageRuntimeTest, TheLanguageAxisNamesEachLanguageInItself) {
    const char* codes[] = {"EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"};
    const char* names[] = {"English", "Русский", "Français", "Deutsch", "Español",   "Português",
                           "عربى",    "日本語",  "한국어",   "中文",    "Tiếng Việt"};
    // Position in the two arrays is the language index, so both need an entry for each language.
    // LanguageShort and IndexOfShort must undo each other, and index 6 is the only right-to-left
    // one.
    for (int i = 0; i < ALM::kLanguageCount; ++i) {
        EXPECT_EQ(ALM::LanguageShort(i), codes[i]);
        EXPECT_EQ(ALM::LanguageName(i), names[i]);
        EXPECT_EQ(ALM::IndexOfShort(codes[i]), i);
        EXPECT_TRUE(ALM::IsSupported(i));
        EXPECT_EQ(ALM::IsRightToLeft(i), i == 6);
    }
    EXPECT_EQ(ALM::Get("menuSetting", 7), "設定");
    EXPECT_EQ(ALM::Get("menuSetting", 8), "설정");
}

TEST(LanguageRuntimeTest, TheStoredCodeChoosesTheLanguageAndAnythingElseIsEnglishWithADebugLine) {
    struct Case {
        const char* stored;
        int index;
        bool said;
    };
    // The match is exact: lower case or a trailing space is enough to fall back to 0. EN also
    // gives 0 but without a debug line, so the index alone cannot tell a match from a fallback.
    for (const Case& c :
         {Case{"EN", 0, false}, Case{"PT", 5, false}, Case{"VN", 10, false}, Case{"XX", 0, true},
          Case{"", 0, true}, Case{"pt", 0, true}, Case{"PT ", 0, true}}) {
        // The quotes make the empty code and the trailing space visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.stored + "\"");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ALM::ChooseStartUpLanguage(c.stored), c.index);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("debug:") != std::string::npos, c.said) << said;
    }
}

// A caption set in Arabic aligns to the other side and back again in English; its font follows
// the language.
TEST(LanguageRuntimeTest, ARightToLeftLanguageMirrorsACaptionsAlignmentOnly) {
    fl::World world;
    fl::GameObject* o = world.CreateGameObject("Caption");
    auto* text = o->AddComponent<fl::ui::Text>();
    text->alignment = fl::TextAnchor::MiddleLeft;
    const fl::Ref<fl::ui::Text> caption(text);
    // Going into the right-to-left language twice, with English between, shows that mirroring
    // neither sticks nor adds up.
    for (int language : {6, 0, 6, 1}) {
        ModulesController::indexLanguage = language;
        SetCaption(caption, ALM::Get("menuSetting"), false);
        EXPECT_EQ(text->text, ALM::Get("menuSetting", language));
        EXPECT_EQ(text->effectiveAlignment(),
                  language == 6 ? fl::TextAnchor::MiddleRight : fl::TextAnchor::MiddleLeft);
        // Mirroring shows only in the effective alignment. Were the stored one changed, the next
        // switch would start from the wrong side.
        EXPECT_EQ(text->alignment, fl::TextAnchor::MiddleLeft);
    }
    ModulesController::indexLanguage = 0;
}

}  // namespace
}  // namespace game
