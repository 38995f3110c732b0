// The language tables: their shape, the rows that are fixed word for word, and glyph coverage: every
// text of every language shapes to real glyphs (no missing-glyph boxes) in both of its fonts.
#include <gtest/gtest.h>

#include <map>

#include "engine/text/RichText.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "tests/text/LanguageData.h"

namespace fl {
namespace {

using testing::kLanguageCount;
using testing::LanguageData;

// Checks the loaded language tables in three ways: row counts and exact texts, markup that parses
// away completely, and shaping with both fonts of each language. The tests read the one shared
// LanguageData and change nothing in it, so their order does not matter. Texts go through
// RichText::Parse before they are searched or shaped, so colour tags do not count as visible
// characters. The row counts here and the build count in GlyphCoverage depend on each other: a new
// key changes them together.
TEST(LanguageTables, HoldEveryKeyWithElevenTexts) {
    const LanguageData& data = LanguageData::Get();
    EXPECT_EQ(data.languages,
              (std::vector<std::string>{"EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"}));
    // Nested items are loaded as "name[i]", so cutting at the bracket counts the items of a group:
    // heroInfoHero[0] to heroInfoHero[6] add up to 7.
    std::map<std::string, int> nested;
    size_t plainKeys = 0;
    for (const auto& row : data.rows) {
        if (const size_t bracket = row.key.find('['); bracket != std::string::npos)
            ++nested[row.key.substr(0, bracket)];
        else
            ++plainKeys;
        // Loading already refuses a row without exactly kLanguageCount texts, so only emptiness is
        // left to check.
        for (int lang = 0; lang < kLanguageCount; ++lang)
            EXPECT_FALSE(row.texts[size_t(lang)].empty()) << row.key;
    }
    EXPECT_EQ(plainKeys, 155u);  // with the online race's lobby, room and refusal lines, the lost-connection line, the country row and the need-a-server line
    EXPECT_EQ(nested, (std::map<std::string, int>{{"heroInfoHero", 7},
                                                  {"heroInfoHoverboard", 10},
                                                  {"otherInfoItemBonus", 5},
                                                  {"otherNameItemBonus", 5},
                                                  {"shopPackage", 3}}));
    // 155 plain keys plus 7 + 10 + 5 + 5 + 3 = 30 nested items.
    EXPECT_EQ(data.rows.size(), 185u);
}

TEST(LanguageTables, FixedRowsAreWordForWord) {
    const LanguageData& data = LanguageData::Get();
    using Row = std::array<std::string, kLanguageCount>;
    EXPECT_EQ(data.Row("menuOn").texts, (Row{"On", "Вкл", "Allumé", "Ein", "Encendido", "Ligado", "تشغيل",
                                             "オン", "켜기", "开", "Bật"}));
    EXPECT_EQ(data.Row("menuOff").texts, (Row{"Off", "Выкл", "Éteint", "Aus", "Apagado", "Desligado", "إيقاف",
                                              "オフ", "끄기", "关", "Tắt"}));
    EXPECT_EQ(data.Row("menuSetting").texts,
              (Row{"SETTINGS", "НАСТРОЙКИ", "RÉGLAGE", "EINSTELLUNG", "AJUSTE", "CONFIGURAÇÃO", "إعدادات",
                   "設定", "설정", "设置", "CÀI ĐẶT"}));
    // The ? stands at a different place from language to language (first in Japanese), so whole
    // texts are compared.
    EXPECT_EQ(data.Row("playWinXTimes").texts,
              (Row{"WIN ? TIMES", "ВЫИГРАТЬ ? РАЗ", "GAGNER ? FOIS", "GEWINNE ? MAL", "GANA ? VECES",
                   "GANHE ? VEZES", "الفوز ? مرات", "? 回勝つ", "? 번 우승", "赢 ? 次", "THẮNG ? LẦN"}));
    for (const char* key : {"menuMessageInvite", "menuTitleInvite", "notifiTitle"})
        for (const auto& text : data.Row(key).texts) EXPECT_EQ(text, data.Row(key).texts[0]) << key;
    // Only the first ten languages share these texts. Index 10, VN, has its own wording, checked
    // below for two of the keys.
    for (const char* key : {"menuInforDetail", "menuInforStart", "menuInforEnd"})
        for (int lang = 0; lang < 10; ++lang)
            EXPECT_EQ(data.Row(key).texts[size_t(lang)], data.Row(key).texts[0]) << key;
    EXPECT_EQ(data.Row("menuInforDetail").texts[10],
              "Ferrolane rat vui. hap dan, mot the loai tro choi chay vo han.");
    EXPECT_EQ(data.Row("menuInforEnd").texts[10], "diem, trong tro choi Ferrolane, con ban thi sao?");
    EXPECT_EQ(data.Row("notifiTitle").texts[0], "Ferrolane");
    // Rows are compared after loading has filled their placeholders, so a value changed in Fill
    // has to be changed here too.
    EXPECT_EQ(
        data.Row("menuNoteInvite").texts[0],
        "Send out invitations to your friends <color=green>(300 coins/ friend)</color>. The more friends you "
        "invite, the more coins you will get.");
    for (int lang : {testing::kJapanese, 9}) {  // full-width parentheses around the bonus
        const std::string& note = data.Row("menuNoteInvite").texts[size_t(lang)];
        EXPECT_LT(note.find("（"), note.find("300"));
        EXPECT_GT(note.find("）"), note.find("300"));
        // A missing closing parenthesis gives npos, the largest size_t, which would pass the check
        // above. A missing opening one already fails the EXPECT_LT.
        EXPECT_NE(note.find("）"), std::string::npos);
    }
    for (const char* key : {"playBonusContent", "heroInfoHoverboard[1]"})
        for (const auto& text : data.Row(key).texts)
            EXPECT_NE(text.find("Outspace SL"), std::string::npos) << key;
}

TEST(LanguageTables, EveryColourSpanIsClosed) {
    for (const auto& row : LanguageData::Get().rows)
        for (int lang = 0; lang < kLanguageCount; ++lang) {
            StyledText styled;
            RichText::Parse(row.texts[size_t(lang)], true, styled);
            // Parse takes paired colour tags out of the text and leaves anything else in it, so a
            // leftover "color" means a tag that is unclosed or names no known colour. It also
            // means that no text may use that word in lower case as plain wording.
            EXPECT_EQ(Utf8::Encode(styled.text).find("color"), std::string::npos) << row.key << " " << lang;
        }
}

// Shapes every text with both fonts of its language and reports each code point that came out as
// the missing-glyph box.
TEST(GlyphCoverage, EveryTextOfEveryLanguageHasItsGlyphs) {
    const LanguageData& data = LanguageData::Get();
    TextLayout layout;
    TextLayoutSettings settings;
    settings.fontSize = 24;
    settings.wrap = false;
    settings.rectSize = {400, 400};
    int shaped = 0;
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        for (const auto& font : {data.fontA[size_t(lang)], data.fontB[size_t(lang)]}) {
            for (const auto& row : data.rows) {
                StyledText styled;
                RichText::Parse(row.texts[size_t(lang)], true, styled);
                std::string error;
                // ASSERT ends the whole test at the first failed build, while a missing glyph
                // below is only recorded, so one run lists all the gaps.
                ASSERT_TRUE(layout.Build(*font, styled.text, settings, &error)) << error;
                // Glyph 0 is a font's missing-glyph box. The cluster is an index into styled.text,
                // which lets the message name the code point behind the box.
                for (const LaidGlyph& g : layout.glyphs())
                    EXPECT_NE(g.glyph, 0u)
                        << data.languages[size_t(lang)] << " " << row.key << " in " << font->name()
                        << ": no glyph for U+" << std::hex << uint32_t(styled.text[g.cluster]);
                ++shaped;
            }
        }
    }
    // Shows that the loops really ran: 185 rows in 11 languages with 2 fonts make 4070 builds.
    // With empty tables the glyph checks would pass without testing anything.
    EXPECT_EQ(shaped, 185 * 11 * 2);
}

}  // namespace
}  // namespace fl
