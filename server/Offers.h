// The missions and challenges the server hands out: loaded from a data file, one offer of each per
// calendar day (UTC), the same for every player, as records in the formats the game reads.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fl::server {

class OffersError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct MissionOffer {
    std::string title;
    int token = 0;  // token kind, an index into the game's mission token list
    int count = 0;  // tokens to collect
    int bonus = 0;  // 0 coins, 1 keys, 2 hoverboards, 3 head starts, 4 score boosters
    int amount = 0;
};

struct ChallengeOffer {
    std::string title;
    std::string word;  // upper-case letters, one token each
    int bonus = 0;
    int low = 0;   // lowest amount
    int high = 0;  // exclusive bound of the highest amount
};

class Offers {
  public:
    Offers() = default;
    // Throws OffersError naming the file and the faulty entry.
    static Offers Load(const std::filesystem::path& file);
    static Offers Parse(std::string_view json, std::string_view origin = "offers");

    // Days since 1970-01-01 in UTC.
    static std::int64_t DayNumber(std::chrono::system_clock::time_point when);

    // "date;title;token;count;bonus;amount", or "null" when there are no missions.
    std::string MissionRecord(std::int64_t day) const;
    // "date;title;word;bonus;low,high", or "null" when there are no challenges.
    std::string ChallengeRecord(std::int64_t day) const;

    std::size_t MissionCount() const { return missions_.size(); }
    std::size_t ChallengeCount() const { return challenges_.size(); }

  private:
    std::vector<MissionOffer> missions_;
    std::vector<ChallengeOffer> challenges_;
};

}  // namespace fl::server
