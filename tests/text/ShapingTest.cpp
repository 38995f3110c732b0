// Shaping and ordering: Arabic runs right to left with its letters in their joined forms, mixed
// lines keep each run's own direction, and each script is drawn by its own face.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/text/TextShaper.h"
#include "engine/text/Utf8.h"
#include "tests/text/LanguageData.h"

namespace fl {
namespace {

using testing::LanguageData;

std::vector<ShapedGlyph> ShapeLine(const Font& font, const std::u32string& text) {
    std::vector<uint8_t> faces;
    font.AssignFaces(text, faces);
    std::vector<ShapedGlyph> glyphs;
    std::string error;
    EXPECT_TRUE(
        TextShaper::Shape(font, 32, text, faces.data(), TextShaper::DetectDirection(text), glyphs, &error))
        << error;
    return glyphs;
}

// The glyph a presentation-form code point maps to: what the joined letter must look like.
uint32_t FormGlyph(const Font& font, char32_t presentationForm) {
    const std::vector<ShapedGlyph> g = ShapeLine(font, std::u32string(1, presentationForm));
    return g.size() == 1 ? g[0].glyph : 0;
}

TEST(Shaping, ArabicSettingsTitleRunsRightToLeftWithJoinedForms) {
    const LanguageData& data = LanguageData::Get();
    const std::string& title = data.Row("menuSetting").texts[testing::kArabic];
    ASSERT_EQ(title, "إعدادات");
    const std::u32string text = Utf8::Decode(title);
    for (const auto& font : {data.fontA[testing::kArabic], data.fontB[testing::kArabic]}) {
        const std::vector<ShapedGlyph> glyphs = ShapeLine(*font, text);
        ASSERT_EQ(glyphs.size(), text.size());
        // Visual order left to right is logical order backwards.
        for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i].cluster, text.size() - 1 - i);
        // alef-hamza, ain, dal, alef, dal, alef, teh: ain starts a joined pair (initial form), the
        // first dal ends it (final form); alef never joins to the left, so the rest stand alone and
        // look as they do on their own.
        const char32_t joinedForm[] = {0, 0xFECB, 0xFEAA, 0, 0, 0, 0};
        for (size_t logical = 0; logical < text.size(); ++logical) {
            SCOPED_TRACE(logical);
            const ShapedGlyph& g = glyphs[text.size() - 1 - logical];
            const uint32_t alone = ShapeLine(*font, text.substr(logical, 1)).at(0).glyph;
            EXPECT_NE(g.glyph, 0u);
            if (joinedForm[logical]) {
                EXPECT_EQ(g.glyph, FormGlyph(*font, joinedForm[logical]));
                EXPECT_NE(g.glyph, alone);
            } else {
                EXPECT_EQ(g.glyph, alone);
            }
            EXPECT_EQ(font->face(g.face).script, ScriptClass::Arabic);
        }
    }
}

TEST(Shaping, LatinNameInsideArabicKeepsLeftToRightOrder) {
    const LanguageData& data = LanguageData::Get();
    const std::string& markup = data.Row("playBonusContent").texts[testing::kArabic];
    std::string plain;
    for (size_t i = 0; i < markup.size();) {  // strip the colour tags
        if (markup[i] == '<') {
            i = markup.find('>', i) + 1;
            continue;
        }
        plain.push_back(markup[i++]);
    }
    const std::u32string text = Utf8::Decode(plain);
    const size_t name = text.find(U"Outspace SL");
    ASSERT_NE(name, std::u32string::npos);
    const auto glyphs = ShapeLine(*data.fontB[testing::kArabic], text);
    ASSERT_EQ(TextShaper::DetectDirection(text), TextDirection::RightToLeft);
    // Find the glyphs of the Latin name: their clusters rise from left to right, inside a line
    // whose Arabic clusters fall.
    std::vector<uint32_t> nameClusters;
    for (const ShapedGlyph& g : glyphs)
        if (g.cluster >= name && g.cluster < name + 11) nameClusters.push_back(g.cluster);
    ASSERT_EQ(nameClusters.size(), 11u);
    for (size_t i = 0; i + 1 < nameClusters.size(); ++i) EXPECT_LT(nameClusters[i], nameClusters[i + 1]);
    EXPECT_GT(glyphs.front().cluster, glyphs.back().cluster);  // the sentence reads from the right
}

struct FaceCase {
    const char* text;
    int language;
    // Per code point: 'l' Latin face, 'a' Arabic face, 'c' CJK face.
    const char* faces;
};

class FaceChoiceTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceChoiceTest, EachScriptGoesToItsFace) {
    const FaceCase& c = GetParam();
    const Font& font = *LanguageData::Get().fontA[size_t(c.language)];
    const std::u32string text = Utf8::Decode(c.text);
    std::vector<uint8_t> faces;
    font.AssignFaces(text, faces);
    ASSERT_EQ(std::strlen(c.faces), text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(i);
        const ScriptClass want = c.faces[i] == 'l'   ? ScriptClass::Latin
                                 : c.faces[i] == 'a' ? ScriptClass::Arabic
                                                     : ScriptClass::Cjk;
        EXPECT_EQ(font.face(faces[i]).script, want);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, FaceChoiceTest,
                         ::testing::Values(FaceCase{"? 回勝つ", testing::kJapanese, "ccccc"},
                                           FaceCase{"WIN 2X", 0, "llllll"},
                                           FaceCase{"Facebookで", testing::kJapanese, "llllllllc"},
                                           FaceCase{"مضاعف 2X", testing::kArabic, "aaaaaaal"},
                                           FaceCase{"ВЫИГРАТЬ ? РАЗ", 1, "llllllllllllll"},
                                           FaceCase{"THẮNG ? LẦN", 10, "lllllllllll"}));

TEST(Shaping, KoreanAndChineseUseTheirOwnFaceOfTheCollection) {
    const LanguageData& data = LanguageData::Get();
    const auto& ko = *data.fontA[8];
    const auto& zh = *data.fontA[9];
    std::vector<uint8_t> faces;
    ko.AssignFaces(U"설정", faces);
    EXPECT_EQ(ko.face(faces[0]).face->faceIndex(), 1);
    zh.AssignFaces(U"设置", faces);
    EXPECT_EQ(zh.face(faces[0]).face->faceIndex(), 2);
    EXPECT_EQ(zh.face(faces[0]).language, "zh-Hans");
}

}  // namespace
}  // namespace fl
