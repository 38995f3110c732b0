// The order of every player of one SQLite file, kept in memory: by best score within each country
// and by races won. The file then needs no index by country: a new player's post writes one index
// leaf less to the log and to the checkpoints, and the ranking lists are read from here instead of
// from the database. Every player's ordering fields are kept (32 bytes a player), and of each order
// only the first places in a sorted set: a new player below them costs one comparison. Names and
// avatars of the players a list shows are read from the file by their row number.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fl::server {

class Rankings {
  public:
    // A player's ordering fields, as a committed row has them.
    struct Player {
        std::int64_t seq = 0;  // the row number: ties go to the player who came first
        std::string country;
        std::int64_t score = 0;
        std::int64_t scoreAt = 0;
        std::int64_t wins = 0;
    };
    struct Place {
        std::int64_t seq = 0;
        std::int64_t value = 0;  // best score, or races won
        std::int64_t at = 0;     // when the best score was reached (0 in the wins order)
    };
    struct Top {
        std::vector<Place> wins;
        std::map<std::string, std::vector<Place>> countries;
    };

    // The player's row is now as given (a new player, or any change of an existing one).
    void Set(const Player& player);
    void Clear();
    // Places each order keeps sorted (at least kShown, at most kKept unless every player fits).
    static constexpr std::size_t kShown = 256;
    static constexpr std::size_t kKept = 1024;

    // The first `limit` (at most kShown) places of each country and of the wins order (players with
    // a win).
    Top First(std::size_t limit) const;
    std::size_t Players() const { return players_; }

  private:
    struct Slot {
        std::int64_t score = 0;
        std::int64_t at = 0;
        std::int64_t wins = 0;
        std::uint16_t country = 0;
        bool present = false;
    };
    // Earlier in the order is smaller.
    struct Key {
        std::int64_t first;   // score (country orders) or wins
        std::int64_t second;  // when the score was reached, or the score
        std::int64_t seq;
        bool ascending;  // the second field: earlier time first, or higher score first
        bool operator<(const Key& o) const {
            if (first != o.first) return first > o.first;
            if (second != o.second) return ascending ? second < o.second : second > o.second;
            return seq < o.seq;
        }
    };
    // The first places of one order, sorted; every other player of the order (`beyond` of them)
    // comes after all of these.
    struct Order {
        std::set<Key> first;
        std::size_t beyond = 0;
    };

    static Key ScoreKey(const Slot& slot, std::int64_t seq) { return {slot.score, slot.at, seq, true}; }
    static Key WinsKey(const Slot& slot, std::int64_t seq) { return {slot.wins, slot.score, seq, false}; }
    static void Enter(Order& order, const Key& key);
    static void Leave(Order& order, const Key& key);
    // Sorts the first places again from every player's fields, when too few are left sorted.
    void Refill(Order& order, const std::function<bool(const Slot&)>& belongs,
                Key (*key)(const Slot&, std::int64_t));
    void RefillIfShort(std::uint16_t country);
    void RefillWinsIfShort();
    template <class Visit>
    void ForEachSlot(Visit visit) const;

    Slot* Find(std::int64_t seq);
    Slot& Make(std::int64_t seq);
    std::uint16_t CountryId(std::string_view code);

    // Row numbers are dense (SQLite gives a new row the largest number plus one), so slots are
    // found by index; a number far past the others (a row written by hand) goes to the map.
    std::vector<Slot> dense_;
    std::unordered_map<std::int64_t, Slot> sparse_;
    std::size_t players_ = 0;
    std::vector<std::string> codes_;  // country id -> code
    std::unordered_map<std::string, std::uint16_t> ids_;
    std::vector<Order> byCountry_;  // by country id
    Order byWins_;                  // players with at least one win
};

}  // namespace fl::server
