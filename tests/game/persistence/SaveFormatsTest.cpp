// The stored value formats: rounding, thousandths, code lists, day stamps and bonus triples.
#include <gtest/gtest.h>

#include <climits>

#include "game/persistence/SaveFormats.h"

namespace game {
namespace {

TEST(SaveFormatsTest, RoundsHalvesToEven) {
    // The ties show the rule: 12.5 and 13.5 both go to the even neighbour, 12 and 14, while 2.49
    // and 2.51 go to the nearer number. Values beyond the int range are held at its ends, so 1e12f
    // gives INT_MAX.
    const std::vector<std::pair<float, int>> cases = {
        {12.5f, 12}, {13.5f, 14}, {0.5f, 0},     {1.5f, 2},        {-0.5f, 0},        {-1.5f, -2},
        {2.49f, 2},  {2.51f, 3},  {100.0f, 100}, {1e12f, INT_MAX}, {-1e12f, INT_MIN},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SaveFormats::RoundHalfEven(value), expected) << value;
}

TEST(SaveFormatsTest, ThousandthsWriteAndReadBack) {
    struct Case {
        float value;
        std::string text;
        float readBack;
    };
    // The text holds a whole count of thousandths: 12.3456 becomes 12345.6, is written as "12346"
    // and reads back as 12.346. A negative value that rounds to nothing is written "0", without a
    // minus sign.
    const std::vector<Case> cases = {
        {-0.25f, "-250", -0.25f}, {0.0f, "0", 0.0f},
        {1.0f, "1000", 1.0f},     {12.3456f, "12346", 12.346f},
        {0.0005f, "0", 0.0f},  // half a thousandth rounds to even
        {0.0015f, "2", 0.002f},   {-123.5f, "-123500", -123.5f},
        {-0.0004f, "0", 0.0f},
    };
    for (const auto& c : cases) {
        // Reading starts from the expected text, not from what was just written, so an error in
        // one direction cannot hide an error in the other.
        EXPECT_EQ(SaveFormats::Thousandths(c.value), c.text) << c.value;
        EXPECT_FLOAT_EQ(SaveFormats::ParseThousandths(c.text), c.readBack) << c.text;
    }
    EXPECT_FLOAT_EQ(SaveFormats::ParseThousandths(""), 0.0f);
    EXPECT_FLOAT_EQ(SaveFormats::ParseThousandths("-"), 0.0f);
}

TEST(SaveFormatsTest, CodeListsJoinAndSplitOnSemicolons) {
    EXPECT_EQ(SaveFormats::CodeList({"001", "003", "004"}), "001;003;004");
    EXPECT_EQ(SaveFormats::CodeList({"001"}), "001");
    EXPECT_EQ(SaveFormats::CodeList({}), "");
    // Empty parts are kept in their places. Joining and splitting are therefore not exact inverses
    // for an empty list: {} joins to "", which splits into one empty code.
    const std::vector<std::pair<std::string, std::vector<std::string>>> splits = {
        {"001;004", {"001", "004"}}, {"001", {"001"}}, {"001;;004", {"001", "", "004"}},
        {"001;", {"001", ""}},       {"", {""}},
    };
    for (const auto& [text, parts] : splits) EXPECT_EQ(SaveFormats::SplitCodeList(text), parts) << text;
}

TEST(SaveFormatsTest, DayStampsAndTheDayCheck) {
    // One second before midnight, so a stamp that slipped into the next day would show as
    // "8;3;2024".
    const fl::LocalDateTime march7{2024, 3, 7, 23, 59, 59};
    EXPECT_EQ(SaveFormats::DayStamp(march7), "7;3;2024");
    EXPECT_EQ(SaveFormats::DayStamp({2025, 12, 31, 0, 0, 0}), "31;12;2025");
    // The comparison is by number, in the order day, month, year: "07;03;2024" matches, "3;7;2024"
    // does not. A stamp with parts missing matches no day here.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"7;3;2024", true},  {"07;03;2024", true},  // leading zeros still name the day
        {"8;3;2024", false}, {"7;4;2024", false},  {"7;3;2023", false}, {"1;1;2000", false},
        {"7;3", false},      {"", false},          {"3;7;2024", false},
    };
    for (const auto& [stamp, same] : cases) EXPECT_EQ(SaveFormats::IsSameDay(stamp, march7), same) << stamp;
}

TEST(SaveFormatsTest, BonusTriples) {
    EXPECT_EQ(SaveFormats::BonusTriple({1, 3, 100}), "1;3;100");
    EXPECT_EQ(SaveFormats::ParseBonusTriple("1;3;100"), (std::array<int, 3>{1, 3, 100}));
    EXPECT_EQ(SaveFormats::ParseBonusTriple("0;0;0"), (std::array<int, 3>{0, 0, 0}));
    // A missing third part reads as 0.
    EXPECT_EQ(SaveFormats::ParseBonusTriple("1;2"), (std::array<int, 3>{1, 2, 0}));
}

}  // namespace
}  // namespace game
