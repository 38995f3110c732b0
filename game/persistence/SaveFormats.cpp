// Stored counters are parsed with IntParseFast like every other stored number of the game.
#include "game/persistence/SaveFormats.h"

#include "game/core/GameTypes.h"

#include <cmath>
#include <limits>

#include "game/core/ModulesController.h"

namespace game {

// Converts counters, fractions, code lists, dates and triples to the text kept in the store and
// back. Numbers are written through Decimal and read back with IntParseFast, and the readers of
// ";" formats go through SplitCodeList, then guard against too few parts before indexing. No state
// is held, so calls may come in any order.
int SaveFormats::RoundHalfEven(float value) { return game::RoundHalfEven(static_cast<double>(value)); }

std::string SaveFormats::Decimal(int value) {
    return std::to_string(value);
}

// Digits past the third decimal are lost: 0.1234 becomes 123.4, is rounded to 123 and is stored as
// "123".
std::string SaveFormats::Thousandths(float value) {
    return Decimal(RoundHalfEven(value * 1000.0f));
}

// The sign is taken off before parsing and put back after the division: "-250" is read as 250,
// becomes 0.25, then -0.25. The empty check comes first because front() on an empty string is
// undefined.
float SaveFormats::ParseThousandths(const std::string& text) {
    const bool negative = !text.empty() && text.front() == '-';
    const float magnitude =
        static_cast<float>(ModulesController::IntParseFast(negative ? text.substr(1) : text)) / 1000.0f;
    return negative ? -magnitude : magnitude;
}

std::string SaveFormats::CodeList(const std::vector<std::string>& codes) {
    std::string text;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) text += ';';
        text += codes[i];
    }
    return text;
}

std::vector<std::string> SaveFormats::SplitCodeList(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // "a;" gives "a" and "": start then equals the text's length, where find returns npos and
    // substr still yields an empty part instead of throwing.
    while (true) {
        const std::size_t end = text.find(';', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string SaveFormats::DayStamp(const fl::LocalDateTime& date) {
    return Decimal(date.day) + ";" + Decimal(date.month) + ";" + Decimal(date.year);
}

bool SaveFormats::IsSameDay(const std::string& stamp, const fl::LocalDateTime& date) {
    const auto parts = SplitCodeList(stamp);
    if (parts.size() < 3) return false;
    return ModulesController::IntParseFast(parts[0]) == date.day &&
           ModulesController::IntParseFast(parts[1]) == date.month &&
           ModulesController::IntParseFast(parts[2]) == date.year;
}

std::string SaveFormats::BonusTriple(const std::array<int, 3>& values) {
    return Decimal(values[0]) + ";" + Decimal(values[1]) + ";" + Decimal(values[2]);
}

std::array<int, 3> SaveFormats::ParseBonusTriple(const std::string& text) {
    const auto parts = SplitCodeList(text);
    std::array<int, 3> values{0, 0, 0};
    // Bounded by both sizes: "5;7" gives {5, 7, 0}, and a fourth part would be ignored.
    for (std::size_t i = 0; i < values.size() && i < parts.size(); ++i) {
        values[i] = ModulesController::IntParseFast(parts[i]);
    }
    return values;
}

}  // namespace game
