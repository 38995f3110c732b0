// Rich-text spans colour exactly the characters between their tags; anything that is not a paired
// colour tag stays as text.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/text/RichText.h"
#include "engine/text/Utf8.h"

namespace fl {
namespace {

// Feeds markup to RichText::Parse and compares the remaining text and the colour of each character
// with a table of cases, then checks colour names and UTF-8 conversion on their own. Colours are
// compared exactly, so the constants are written as the same n / 255 fractions that parsing must
// give. Positions are counted in code points, not bytes, which is why the expected text is decoded
// before it is compared.
constexpr Color kGreen{0, 128 / 255.0f, 0, 1};
constexpr Color kOrange{1, 165 / 255.0f, 0, 1};
constexpr Color kLime{0, 1, 0, 1};

// plain and colours must agree in code points: "éü" takes four bytes but only two letters, "h.".
struct SpanCase {
    const char* markup;
    const char* plain;
    // One letter per code point of `plain`: '.' own colour, 'g' green, 'o' orange, 'l' lime, 'h' #3366cc.
    const char* colours;
};

// The default covers 'h', and a mistyped letter would land there too. '.' is handled by the test
// and does not get here.
Color ColourOf(char c) {
    switch (c) {
        case 'g':
            return kGreen;
        case 'o':
            return kOrange;
        case 'l':
            return kLime;
        default:
            return {0x33 / 255.0f, 0x66 / 255.0f, 0xcc / 255.0f, 1};
    }
}

class SpanTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanTest, ColoursExactlyTheSpannedCharacters) {
    const SpanCase& c = GetParam();
    StyledText out;
    RichText::Parse(c.markup, true, out);
    EXPECT_EQ(Utf8::Encode(out.text), c.plain);
    const std::u32string plain = Utf8::Decode(c.plain);
    // ASSERT, since the loop below indexes both by the same position.
    ASSERT_EQ(out.colorIndex.size(), plain.size());
    // Catches a case whose letters were miscounted before it can read past the end of colours.
    ASSERT_EQ(std::strlen(c.colours), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        // Null means that the character lies in no span and keeps the text's own colour.
        const Color* span = out.SpanColor(i);
        if (c.colours[i] == '.') {
            EXPECT_EQ(span, nullptr);
        } else {
            ASSERT_NE(span, nullptr);
            EXPECT_EQ(*span, ColourOf(c.colours[i]));
        }
    }
}

// In the nested case the inner </color> returns to the outer colour, so d is 'h' again: ".hgh.". A
// line break counts as a character too: "Double tap to\nuse " gives 18 dots before the ten 'l'.
INSTANTIATE_TEST_SUITE_P(
    Markup, SpanTest,
    ::testing::Values(
        SpanCase{"<color=green>Rate</color> and review.", "Rate and review.", "gggg............"},
        SpanCase{"You get <color=orange>5000</color> coins", "You get 5000 coins", "........oooo......"},
        SpanCase{"Double tap to\nuse <color=lime>HOVERBOARD</color>", "Double tap to\nuse HOVERBOARD",
                 "..................llllllllll"},
        SpanCase{"a<color=#3366cc>b<color=green>c</color>d</color>e", "abcde", ".hgh."},
        SpanCase{"<color=\"orange\">x</color>", "x", "o"},
        SpanCase{"<color=#3366ccff>é</color>ü", "éü", "h."},
        SpanCase{"<color=orange>قيّم</color> و", "قيّم و", "oooo.."},
        // Not paired, or not a colour: left in the text, nothing coloured.
        SpanCase{"a</color>b", "a</color>b", ".........."},
        SpanCase{"<color=green>open", "<color=green>open", "................."},
        SpanCase{"<color=nosuch>x</color>", "<color=nosuch>x</color>", "......................."},
        SpanCase{"<b>bold</b>", "<b>bold</b>", "..........."},
        SpanCase{"1 < 2 > 0", "1 < 2 > 0", "........."}));

TEST(RichText, MarkupOffKeepsTagsAsText) {
    StyledText out;
    RichText::Parse("<color=green>x</color>", false, out);
    EXPECT_EQ(Utf8::Encode(out.text), "<color=green>x</color>");
    EXPECT_TRUE(out.palette.empty());
}

TEST(RichText, ParsesNamedAndHexColours) {
    Color c;
    // Colour names are matched without regard to case.
    EXPECT_TRUE(RichText::ParseColor("Orange", c));
    EXPECT_EQ(c, kOrange);
    // In the short form each digit is doubled: f becomes ff, which is 255 and so 1.
    EXPECT_TRUE(RichText::ParseColor("#f00", c));
    EXPECT_EQ(c, Color(1, 0, 0, 1));
    // The last two of eight digits are the opacity: hex 80 is 128.
    EXPECT_TRUE(RichText::ParseColor("#00ff0080", c));
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    for (const char* bad : {"", "#", "#12345", "#gggggg", "verdant"})
        EXPECT_FALSE(RichText::ParseColor(bad, c)) << bad;
}

TEST(Utf8, RoundTripsAndReplacesMalformedBytes) {
    const std::string text = "Tiếng Việt عربى 日本語 😀";
    EXPECT_EQ(Utf8::Encode(Utf8::Decode(text)), text);
    // The literal is split because "\xffb" would be read as one longer hex escape. The byte ff
    // cannot occur in UTF-8 and becomes one U+FFFD.
    EXPECT_EQ(Utf8::Decode("a\xff"
                           "b"),
              U"a\uFFFDb");
    // Each malformed byte is replaced on its own, so two bytes give two U+FFFD and the surrogate's
    // three bytes below give three.
    EXPECT_EQ(Utf8::Decode("\xe6\x97"), U"\uFFFD\uFFFD");            // cut short
    EXPECT_EQ(Utf8::Decode("\xc0\xaf"), U"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(Utf8::Decode("\xed\xa0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
    std::string typed = "né日";
    // Removes a whole code point, not a byte: the string shrinks from 6 bytes to 3 and then to 1.
    Utf8::PopBack(typed);
    EXPECT_EQ(typed, "né");
    Utf8::PopBack(typed);
    EXPECT_EQ(typed, "n");
}

}  // namespace
}  // namespace fl
