// The value formats of the stored entries: decimal, thousandths, code lists, day stamps, bonus triples.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/platform/LocalClock.h"

namespace game {

class SaveFormats {
  public:
    // Round to the nearest int, halves to even (12.5 -> 12, 13.5 -> 14), clamped to the int range.
    static int RoundHalfEven(float value);

    // Shortest decimal text, "-" first when negative.
    static std::string Decimal(int value);

    // round(f * 1000) (halves to even) as decimal text: -0.25 gives "-250".
    static std::string Thousandths(float value);
    // Inverse of Thousandths: an optional leading "-", then digits read with IntParseFast, over 1000.
    static float ParseThousandths(const std::string& text);

    // Codes joined by ";" without a trailing separator; "" for no codes.
    static std::string CodeList(const std::vector<std::string>& codes);
    // Every part between ";" separators, empty ones included ("" gives one empty part).
    static std::vector<std::string> SplitCodeList(const std::string& text);

    // day;month;year without leading zeros: 7 March 2024 gives "7;3;2024".
    static std::string DayStamp(const fl::LocalDateTime& date);
    // Whether a stored day stamp names the calendar day of `date`; missing parts never match.
    static bool IsSameDay(const std::string& stamp, const fl::LocalDateTime& date);

    // Three ints joined by ";" and back; missing parts read as 0.
    static std::string BonusTriple(const std::array<int, 3>& values);
    static std::array<int, 3> ParseBonusTriple(const std::string& text);
};

}  // namespace game
