// Offer data file loading and the offer-of-the-day rotation.
#include "server/Offers.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fl::server {
namespace {

// Valid "bonus" values run from 0 to one less than this, so a new kind needs this raised along
// with the list beside MissionOffer::bonus.
constexpr int kBonusKinds = 5;
// The messages in Title and ParseChallenge spell out 40 and 16 as text, so a change to either
// limit has to be repeated there.
constexpr std::size_t kMaxTitleBytes = 40;
constexpr std::size_t kMaxWordLetters = 16;

// Being noreturn, this lets callers use an iterator straight after the check that guards it, with
// no else branch.
[[noreturn]] void Fail(std::string_view origin, std::string_view where, std::string_view what) {
    throw OffersError(std::string(origin) + ": " + std::string(where) + ": " + std::string(what));
}

int IntIn(const nlohmann::json& entry, const char* key, int low, int high, std::string_view origin,
          const std::string& where) {
    const auto it = entry.find(key);
    // A number written as 5.0 counts as floating point and is refused here, as is a quoted "5".
    if (it == entry.end() || !it->is_number_integer())
        Fail(origin, where, std::string("needs integer \"") + key + "\"");
    // Read wide and range-checked before narrowing: 4294967297 is refused, where a direct read
    // into a 32-bit int could wrap it to 1.
    const auto value = it->get<long long>();
    if (value < low || value > high)
        Fail(origin, where,
             std::string("\"") + key + "\" must be " + std::to_string(low) + ".." + std::to_string(high));
    return static_cast<int>(value);
}

// Titles travel inside ";"-separated records, so they may hold neither ";" nor control characters.
std::string Title(const nlohmann::json& entry, std::string_view origin, const std::string& where) {
    const auto it = entry.find("title");
    if (it == entry.end() || !it->is_string()) Fail(origin, where, "needs string \"title\"");
    auto title = it->get<std::string>();
    // The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 letters, would be
    // negative there and be taken for control characters.
    const bool clean = std::none_of(title.begin(), title.end(), [](char c) {
        return c == ';' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    // The limit counts bytes, not letters: 20 two-byte UTF-8 letters already fill it.
    if (title.empty() || title.size() > kMaxTitleBytes || !clean)
        Fail(origin, where, "\"title\" must be 1-40 bytes without \";\" or control characters");
    return title;
}

MissionOffer ParseMission(const nlohmann::json& entry, std::string_view origin, const std::string& where) {
    if (!entry.is_object()) Fail(origin, where, "must be an object");
    MissionOffer offer;
    offer.title = Title(entry, origin, where);
    offer.token = IntIn(entry, "token", 0, 99, origin, where);
    offer.count = IntIn(entry, "count", 1, 10000, origin, where);
    offer.bonus = IntIn(entry, "bonus", 0, kBonusKinds - 1, origin, where);
    offer.amount = IntIn(entry, "amount", 1, 1000000, origin, where);
    return offer;
}

ChallengeOffer ParseChallenge(const nlohmann::json& entry, std::string_view origin,
                              const std::string& where) {
    if (!entry.is_object()) Fail(origin, where, "must be an object");
    ChallengeOffer offer;
    offer.title = Title(entry, origin, where);
    const auto word = entry.find("word");
    if (word == entry.end() || !word->is_string()) Fail(origin, where, "needs string \"word\"");
    offer.word = word->get<std::string>();
    if (offer.word.empty() || offer.word.size() > kMaxWordLetters ||
        !std::all_of(offer.word.begin(), offer.word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        Fail(origin, where, "\"word\" must be 1-16 letters A-Z");
    offer.bonus = IntIn(entry, "bonus", 0, kBonusKinds - 1, origin, where);
    offer.low = IntIn(entry, "low", 1, 1000000, origin, where);
    // Both limits sit one above those of "low" because "high" is exclusive: 1000001 allows amounts
    // up to 1000000, and low 1 with high 2 leaves just 1.
    offer.high = IntIn(entry, "high", 2, 1000001, origin, where);
    if (offer.high <= offer.low) Fail(origin, where, "\"high\" must be above \"low\"");
    return offer;
}

template <class Offer, class ParseOne>
std::vector<Offer> ParseList(const nlohmann::json& root, const char* key, std::string_view origin,
                             ParseOne parse) {
    std::vector<Offer> offers;
    const auto it = root.find(key);
    // A missing list is allowed and stays empty, which makes the matching record "null"; a key
    // holding anything but an array is an error.
    if (it == root.end()) return offers;
    if (!it->is_array()) Fail(origin, key, "must be an array");
    // Entries are named by position from 0, so a fault in the third mission is reported at
    // "missions[2]".
    for (std::size_t i = 0; i < it->size(); ++i)
        offers.push_back(parse((*it)[i], origin, std::string(key) + "[" + std::to_string(i) + "]"));
    return offers;
}

// Field 0 of a record: the calendar date as YYYYMMDD, so a day's offer differs from yesterday's
// even when the rotation comes back to the same entry.
std::string DateField(std::int64_t day) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    const int y = static_cast<int>(date.year());
    const unsigned m = static_cast<unsigned>(date.month());
    const unsigned d = static_cast<unsigned>(date.day());
    // The arithmetic keeps the zeros of short months and days: 7 March 2024 gives 20240000 + 300 +
    // 7 = 20240307.
    return std::to_string(y * 10000 + static_cast<int>(m) * 100 + static_cast<int>(d));
}

// Needs a count above 0, so both record methods test for an empty list first. Adding n keeps days
// before 1970 in range: with 3 entries, day 7 gives 1, and day -1 gives (-1 + 3) % 3 = 2. Changing
// the number of entries shifts which offer most days get.
std::size_t IndexFor(std::int64_t day, std::size_t count) {
    const auto n = static_cast<std::int64_t>(count);
    return static_cast<std::size_t>(((day % n) + n) % n);
}

}  // namespace

Offers Offers::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw OffersError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

Offers Offers::Parse(std::string_view json, std::string_view origin) {
    // With exceptions turned off, bad syntax comes back as a discarded value, so callers see an
    // OffersError naming the origin instead of the library's own exception.
    const auto root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded()) Fail(origin, "file", "is not valid JSON");
    if (!root.is_object()) Fail(origin, "file", "must hold an object with \"missions\" and \"challenges\"");
    Offers offers;
    offers.missions_ = ParseList<MissionOffer>(root, "missions", origin, ParseMission);
    offers.challenges_ = ParseList<ChallengeOffer>(root, "challenges", origin, ParseChallenge);
    return offers;
}

std::int64_t Offers::DayNumber(std::chrono::system_clock::time_point when) {
    // Rounds down rather than towards zero, so one second before the epoch is day -1, not a second
    // day 0.
    return std::chrono::floor<std::chrono::days>(when).time_since_epoch().count();
}

std::string Offers::MissionRecord(std::int64_t day) const {
    if (missions_.empty()) return "null";
    const MissionOffer& m = missions_[IndexFor(day, missions_.size())];
    // Fields are joined without escaping, which relies on Title having refused ";" at load.
    return DateField(day) + ";" + m.title + ";" + std::to_string(m.token) + ";" + std::to_string(m.count) +
           ";" + std::to_string(m.bonus) + ";" + std::to_string(m.amount);
}

std::string Offers::ChallengeRecord(std::int64_t day) const {
    if (challenges_.empty()) return "null";
    const ChallengeOffer& c = challenges_[IndexFor(day, challenges_.size())];
    return DateField(day) + ";" + c.title + ";" + c.word + ";" + std::to_string(c.bonus) + ";" +
           std::to_string(c.low) + "," + std::to_string(c.high);
}

}  // namespace fl::server
