// Strict reading of the server's mission and challenge records.
#include "game/core/OfferRecords.h"

#include <vector>

namespace game {
namespace {

constexpr std::size_t kMaxRecord = 512;  // far above any record the server makes
constexpr std::size_t kMaxDigits = 9;    // every value fits an int
constexpr std::size_t kMaxWord = 32;

std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(at, start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

// A number of plain decimal digits (no sign, no space), small enough for an int.
std::optional<int> Digits(std::string_view text) {
    if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// One line of printable text: no line breaks or other control characters anywhere in the record.
bool Printable(std::string_view text) {
    if (text.empty() || text.size() > kMaxRecord) return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

std::optional<MissionRecord> ParseMissionRecord(std::string_view text, std::size_t tokenKinds) {
    if (!Printable(text)) return std::nullopt;
    const auto fields = Split(text, ';');
    if (fields.size() != 6) return std::nullopt;
    const auto token = Digits(fields[2]), count = Digits(fields[3]), bonus = Digits(fields[4]),
               amount = Digits(fields[5]);
    if (!token || !count || !bonus || !amount) return std::nullopt;
    if (static_cast<std::size_t>(*token) >= tokenKinds || *count < 1 || *bonus >= kBonusKinds) return std::nullopt;
    return MissionRecord{*token, *count, *bonus, *amount};
}

std::optional<ChallengeRecord> ParseChallengeRecord(std::string_view text, bool (*hasLetter)(char)) {
    if (!Printable(text)) return std::nullopt;
    const auto fields = Split(text, ';');
    if (fields.size() != 5) return std::nullopt;
    const std::string_view word = fields[2];
    if (word.empty() || word.size() > kMaxWord) return std::nullopt;
    for (const char c : word)
        if (!hasLetter || !hasLetter(c)) return std::nullopt;
    const auto bonus = Digits(fields[3]);
    const auto range = Split(fields[4], ',');
    if (!bonus || *bonus >= kBonusKinds || range.size() != 2) return std::nullopt;
    const auto low = Digits(range[0]), high = Digits(range[1]);
    if (!low || !high || *high <= *low) return std::nullopt;
    return ChallengeRecord{std::string(word), *bonus, *low, *high};
}

}  // namespace game
