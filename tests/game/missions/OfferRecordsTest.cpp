// The strict reading of mission and challenge records: exactly their fields, plain digits, kinds
// the game has; anything else is refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/OfferRecords.h"

namespace game {
namespace {

bool Letter(char c) { return c >= 'A' && c <= 'Z'; }

TEST(OfferRecordsTest, AMissionRecordReadsItsFourNumbers) {
    const auto record = ParseMissionRecord("7;a name;2;25;0;250", 5);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->token, 2);
    EXPECT_EQ(record->count, 25);
    EXPECT_EQ(record->bonus, 0);
    EXPECT_EQ(record->amount, 250);
}

TEST(OfferRecordsTest, MalformedMissionRecordsAreRefused) {
    const std::vector<std::string> bad = {
        "", "null", "1;t;0;3;0", "1;t;0;3;0;250;x", "1;t;a;3;0;250", "1;t;0;-3;0;250", "1;t;0; 3;0;250",
        "1;t;0;3;0;+250", "1;t;5;3;0;250" /* no token kind 5 */, "1;t;0;3;5;250" /* no bonus kind 5 */,
        "1;t;0;0;0;250" /* nothing to collect */, "1;t;0;3;0;9999999999", "1;t;0;3;0;", "1;t\n;0;3;0;250",
        "<html><body>502 Bad Gateway</body></html>", "1;t;0;3;0;250\n"};
    for (const auto& body : bad) EXPECT_FALSE(ParseMissionRecord(body, 5)) << body;
}

TEST(OfferRecordsTest, AChallengeRecordReadsItsWordAndRange) {
    const auto record = ParseChallengeRecord("3;a title;RUN;0;100,500", &Letter);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->word, "RUN");
    EXPECT_EQ(record->bonus, 0);
    EXPECT_EQ(record->low, 100);
    EXPECT_EQ(record->high, 500);
}

TEST(OfferRecordsTest, MalformedChallengeRecordsAreRefused) {
    const std::vector<std::string> bad = {
        "", "null", "3;t;RUN;0", "3;t;RUN;0;100,500;x", "3;t;;0;100,500", "3;t;RuN;0;100,500" /* no model */,
        "3;t;R N;0;100,500", "3;t;RUN;5;100,500", "3;t;RUN;x;100,500", "3;t;RUN;0;100", "3;t;RUN;0;100,500,600",
        "3;t;RUN;0;500,500" /* nothing to draw from */, "3;t;RUN;0;500,100", "3;t;RUN;0;a,500", "3;t;RUN;0;,500"};
    for (const auto& body : bad) EXPECT_FALSE(ParseChallengeRecord(body, &Letter)) << body;
}

}  // namespace
}  // namespace game
