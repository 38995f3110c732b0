// Line layout: wrapping at the right places in each writing system, explicit line breaks,
// alignment in the rectangle, and vertical truncation.
#include <gtest/gtest.h>

#include "engine/text/RichText.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "tests/text/LanguageData.h"

namespace fl {
namespace {

using testing::LanguageData;

// Lays out texts with TextLayout and checks where the lines and glyphs land. A test fills in
// settings first and then calls Lay, which strips the markup, keeps the plain characters in text
// and rebuilds layout from them. The charBegin and charEnd of a line are offsets into that text,
// so both must come from the same Lay call. Heights grow upwards: the top of the rectangle has the
// larger y, and later lines have smaller baselines.
class LayoutTest : public ::testing::Test {
  protected:
    TextLayout layout;
    TextLayoutSettings settings;
    std::u32string text;

    // Returns nothing because gtest allows ASSERT_TRUE only in void functions; the results are
    // left in the members.
    void Lay(const std::string& markup, const Font& font) {
        StyledText styled;
        RichText::Parse(markup, true, styled);
        text = styled.text;
        std::string error;
        ASSERT_TRUE(layout.Build(font, text, settings, &error)) << error;
    }
    const Font& Latin() { return *LanguageData::Get().fontB[0]; }
};

TEST_F(LayoutTest, WrapsRunningTextAtSpacesWithinTheWidth) {
    settings.fontSize = 20;
    settings.rectSize = {300, 400};
    Lay(LanguageData::Get().Row("menuNoteMissions").texts[0], Latin());
    ASSERT_GT(layout.lines().size(), 2u);
    // Holds the end of the previous line. Characters between it and the next line's start were
    // dropped, so they must be spaces, and the final comparison with text.size() shows that
    // nothing was lost at the end.
    uint32_t next = 0;
    for (size_t k = 0; k < layout.lines().size(); ++k) {
        const TextLine& line = layout.lines()[k];
        SCOPED_TRACE(k);
        // The extra hundredth allows for float rounding in the summed width.
        EXPECT_LE(line.width, 300.01f);
        EXPECT_FALSE(Scripts::IsSpace(text[line.charBegin]));
        EXPECT_FALSE(Scripts::IsSpace(text[line.charEnd - 1]));
        // Lines take the text in order and drop only the spaces they were broken at.
        for (uint32_t i = next; i < line.charBegin; ++i) EXPECT_TRUE(Scripts::IsSpace(text[i]));
        next = line.charEnd;
        if (k > 0) {
            EXPECT_LT(line.baseline, layout.lines()[k - 1].baseline);
        }
    }
    EXPECT_EQ(next, text.size());
    EXPECT_TRUE(layout.fits());
    // The preferred width is that of the text without wrapping, so it exceeds the 300 that the
    // lines were held to.
    EXPECT_GT(layout.preferredWidth(), 300);
}

TEST_F(LayoutTest, WrapsJapaneseBetweenCharactersButNotBeforeClosingPunctuation) {
    settings.fontSize = 20;
    settings.rectSize = {150, 600};
    Lay(LanguageData::Get().Row("menuNoteMissions").texts[testing::kJapanese],
        *LanguageData::Get().fontB[testing::kJapanese]);
    ASSERT_GT(layout.lines().size(), 3u);
    uint32_t next = 0;
    for (const TextLine& line : layout.lines()) {
        EXPECT_LE(line.width, 150.01f);
        EXPECT_EQ(line.charBegin, next);  // no spaces in Japanese: nothing is dropped
        // Closing punctuation and the like must stay with the character before it, even though
        // Japanese may otherwise break between any two characters.
        EXPECT_FALSE(Scripts::NoBreakBefore(text[line.charBegin]))
            << "line starts with U+" << std::hex << uint32_t(text[line.charBegin]);
        next = line.charEnd;
    }
    EXPECT_EQ(next, text.size());
}

TEST_F(LayoutTest, ArabicLinesReadRightToLeftAndStartAtTheTop) {
    settings.fontSize = 20;
    settings.rectSize = {220, 600};
    settings.alignment = TextAnchor::UpperRight;
    Lay(LanguageData::Get().Row("menuNoteMissions").texts[testing::kArabic],
        *LanguageData::Get().fontB[testing::kArabic]);
    ASSERT_GT(layout.lines().size(), 2u);
    uint32_t previousEnd = 0;
    for (const TextLine& line : layout.lines()) {
        EXPECT_EQ(line.direction, TextDirection::RightToLeft);
        // Greater-or-equal, because spaces at a break are left out; lines still must not overlap.
        EXPECT_GE(line.charBegin, previousEnd);
        previousEnd = line.charEnd;
        const LaidGlyph& leftmost = layout.glyphs()[line.firstGlyph];
        const LaidGlyph& rightmost = layout.glyphs()[line.firstGlyph + line.glyphCount - 1];
        // Glyphs are stored from left to right as seen, while clusters count in reading order.
        // Three Arabic letters with clusters 0, 1, 2 are therefore stored as 2, 1, 0.
        EXPECT_GT(leftmost.cluster, rightmost.cluster);
        EXPECT_NEAR(line.left + line.width, 220, 0.01f);  // right-aligned
    }
}

TEST_F(LayoutTest, ExplicitLineBreaksStartNewLines) {
    settings.rectSize = {400, 200};
    Lay("COMPETITOR\n(Need to reset)", Latin());
    ASSERT_EQ(layout.lines().size(), 2u);
    // The second line starts after the line break, which belongs to neither line's visible text;
    // "(Need to reset)" is 15 characters long.
    EXPECT_EQ(text.substr(layout.lines()[1].charBegin, 15), U"(Need to reset)");
    Lay("a\n\nb", Latin());
    EXPECT_EQ(layout.lines().size(), 3u);  // an empty line keeps its place
}

TEST_F(LayoutTest, AlignsInAllNinePositions) {
    settings.fontSize = 20;
    settings.rectMin = {10, 20};
    settings.rectSize = {200, 100};
    settings.wrap = false;
    // The anchors run row by row from upper left to lower right: a % 3 picks the column and a / 3
    // the row. For a = 5 that is column 2, row 1: right-aligned, in the middle.
    for (int a = 0; a < 9; ++a) {
        settings.alignment = TextAnchor(a);
        Lay("HOME", Latin());
        ASSERT_EQ(layout.lines().size(), 1u);
        const TextLine& line = layout.lines()[0];
        const float height = layout.ascender() + layout.descender();
        const float left[] = {10, 10 + (200 - line.width) / 2, 210 - line.width};
        // The top edge of the line for each row. With a height of 28 these are 120, 84 and 48; the
        // baseline lies one ascender below.
        const float top[] = {120, 120 - (100 - height) / 2, 20 + height};
        EXPECT_NEAR(line.left, left[a % 3], 0.01f) << a;
        EXPECT_NEAR(line.baseline, top[a / 3] - layout.ascender(), 0.01f) << a;
        EXPECT_NEAR(layout.glyphs()[0].pen.x, line.left, 2.0f) << a;  // the first glyph starts the line
    }
}

TEST_F(LayoutTest, TruncatesLinesBelowTheBottomButKeepsTheFirst) {
    settings.fontSize = 20;
    settings.rectSize = {120, 60};
    settings.truncateVertical = true;
    Lay(LanguageData::Get().Row("menuNoteMissions").texts[0], Latin());
    // The rectangle's bottom is at y 0, and a line reaches one descender below its baseline. Half
    // a unit is allowed for rounding.
    for (const TextLine& line : layout.lines()) EXPECT_GE(line.baseline - layout.descender(), -0.5f);
    EXPECT_GE(layout.lines().size(), 1u);
    EXPECT_FALSE(layout.fits());
    // Lower than a single line, so strict truncation would leave nothing; the first line must stay
    // all the same.
    settings.rectSize = {120, 5};
    Lay("SETTINGS", Latin());
    EXPECT_EQ(layout.lines().size(), 1u);
}

TEST_F(LayoutTest, CutsAWordWiderThanTheLine) {
    settings.fontSize = 20;
    settings.rectSize = {60, 200};
    Lay("SPRUNGGESCHWINDIGKEIT", Latin());
    EXPECT_GT(layout.lines().size(), 1u);
    for (const TextLine& line : layout.lines()) EXPECT_LE(line.width, 60.01f);
    // Each piece keeps to the width, yet a word that had to be cut counts as not fitting.
    EXPECT_FALSE(layout.fits());
}

TEST_F(LayoutTest, EndPositionFollowsTheLastLine) {
    settings.fontSize = 20;
    settings.rectSize = {300, 100};
    Lay("AB", Latin());
    // The end position is where the reading ends, so for left-to-right text it is the right edge
    // of the last line.
    EXPECT_NEAR(layout.endPosition().x, layout.lines()[0].left + layout.lines()[0].width, 0.01f);
    Lay("إعدادات", *LanguageData::Get().fontA[testing::kArabic]);
    EXPECT_NEAR(layout.endPosition().x, layout.lines()[0].left,
                0.01f);  // right to left: the end is on the left
}

}  // namespace
}  // namespace fl
