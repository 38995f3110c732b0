// The in-memory orders against the plain rule (sort everyone): ties by the time the best score was
// reached and then by row number, players changing country or improving, wins, rows numbered far
// apart, and a long random stream of changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "server/Rankings.h"

namespace fl::server {
namespace {

using Player = Rankings::Player;

// What the lists must be: every player's latest row, sorted as the database orders them.
Rankings::Top Expected(const std::map<std::int64_t, Player>& rows, std::size_t limit) {
    Rankings::Top top;
    std::vector<Player> all;
    for (const auto& [seq, p] : rows) all.push_back(p);
    std::sort(all.begin(), all.end(), [](const Player& a, const Player& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.scoreAt != b.scoreAt) return a.scoreAt < b.scoreAt;
        return a.seq < b.seq;
    });
    for (const Player& p : all) {
        auto& places = top.countries[p.country];
        if (places.size() < limit) places.push_back({p.seq, p.score, p.scoreAt});
    }
    std::sort(all.begin(), all.end(), [](const Player& a, const Player& b) {
        if (a.wins != b.wins) return a.wins > b.wins;
        if (a.score != b.score) return a.score > b.score;
        return a.seq < b.seq;
    });
    for (const Player& p : all)
        if (p.wins > 0 && top.wins.size() < limit) top.wins.push_back({p.seq, p.wins, 0});
    return top;
}

std::string Text(const std::vector<Rankings::Place>& places) {
    std::string out;
    for (const auto& p : places)
        out += std::to_string(p.seq) + ":" + std::to_string(p.value) + "@" + std::to_string(p.at) + " ";
    return out;
}

void ExpectSame(const Rankings::Top& got, const Rankings::Top& want) {
    EXPECT_EQ(Text(got.wins), Text(want.wins));
    // A country whose last player moved away has no list (as no row of it is left in the file).
    std::map<std::string, std::string> gotText, wantText;
    for (const auto& [code, places] : got.countries)
        if (!places.empty()) gotText[code] = Text(places);
    for (const auto& [code, places] : want.countries) wantText[code] = Text(places);
    EXPECT_EQ(gotText, wantText);
}

TEST(Rankings, FollowEveryChangeAsSortingEveryoneWould) {
    struct Case {
        const char* what;
        std::vector<Player> steps;  // each the player's row after a commit
        std::size_t limit;
    };
    const std::vector<Case> cases = {
        {"ties: the earlier best score, then the earlier player",
         {{3, "US", 50, 7, 0}, {1, "US", 50, 9, 0}, {2, "US", 50, 7, 0}, {4, "US", 60, 99, 0}},
         10},
        {"a better score moves the player up, a lower list is cut at the limit",
         {{1, "DE", 10, 1, 0}, {2, "DE", 20, 2, 0}, {3, "DE", 30, 3, 0}, {1, "DE", 40, 4, 0}},
         2},
        {"a player changing country leaves the old list and the next one moves in",
         {{1, "FR", 90, 1, 0}, {2, "FR", 80, 2, 0}, {3, "FR", 70, 3, 0}, {1, "JP", 90, 1, 0}},
         2},
        {"the last player of a country leaves it", {{1, "KR", 5, 1, 0}, {1, "Null", 5, 1, 0}}, 10},
        {"wins: more wins first, then the better score; players without a win are not listed",
         {{1, "US", 10, 1, 2},
          {2, "DE", 30, 2, 2},
          {3, "FR", 90, 3, 0},
          {4, "US", 5, 4, 3},
          {3, "FR", 90, 3, 1}},
         10},
        {"row numbers far apart (rows written by hand) and the row number 0",
         {{0, "US", 1, 1, 0}, {1LL << 40, "US", 2, 2, 1}, {7, "US", 2, 2, 0}, {1LL << 40, "DE", 3, 3, 1}},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rankings rankings;
        std::map<std::int64_t, Player> rows;
        for (const Player& step : c.steps) {
            rankings.Set(step);
            rows[step.seq] = step;
        }
        ExpectSame(rankings.First(c.limit), Expected(rows, c.limit));
        EXPECT_EQ(rankings.Players(), rows.size());
    }
}

// Past the places each order keeps sorted: the best players of a country move away one by one, so
// the order must be sorted again from everyone's fields; the best winners keep winning.
TEST(Rankings, TheBestLeavingACountryBringTheNextOnesUp) {
    Rankings rankings;
    std::map<std::int64_t, Player> rows;
    const auto set = [&](const Player& p) {
        rankings.Set(p);
        rows[p.seq] = p;
    };
    const int players = static_cast<int>(Rankings::kKept) * 3;
    for (int n = 1; n <= players; ++n) set({n, "US", (n * 7919) % 5000, n, n % 3 == 0 ? 1 : 0});
    ExpectSame(rankings.First(Rankings::kShown), Expected(rows, Rankings::kShown));
    std::vector<Player> best;
    for (const auto& [seq, p] : rows) best.push_back(p);
    std::sort(best.begin(), best.end(), [](const Player& a, const Player& b) {
        return a.score != b.score       ? a.score > b.score
               : a.scoreAt != b.scoreAt ? a.scoreAt < b.scoreAt
                                        : a.seq < b.seq;
    });
    for (std::size_t i = 0; i + 50 < best.size(); ++i) {
        Player moved = best[i];
        moved.country = "DE";
        moved.wins += static_cast<std::int64_t>(i % 4);
        set(moved);
        if (i % 97 == 0) ExpectSame(rankings.First(100), Expected(rows, 100));
    }
    ExpectSame(rankings.First(100), Expected(rows, 100));
    ExpectSame(rankings.First(Rankings::kShown), Expected(rows, Rankings::kShown));
}

TEST(Rankings, ALongStreamOfChangesKeepsTheOrders) {
    std::mt19937 random(20261225);
    Rankings rankings;
    std::map<std::int64_t, Player> rows;
    const std::vector<std::string> countries = {"US", "DE", "Null"};
    for (int step = 0; step < 60000; ++step) {
        const std::int64_t seq = 1 + static_cast<std::int64_t>(random() % 9000);
        Player p = rows.count(seq) ? rows[seq] : Player{seq, countries[random() % countries.size()], 0, 0, 0};
        // As the merge rule does: the best score only rises (its time with it), wins only add up,
        // and the country is whatever the last post said.
        if (random() % 2) {
            p.score += static_cast<std::int64_t>(random() % 50);
            p.scoreAt = step;
        }
        if (random() % 8 == 0) p.wins += 1;
        if (random() % 10 == 0) p.country = countries[random() % countries.size()];
        rankings.Set(p);
        rows[seq] = p;
        if (step % 5000 == 0) ExpectSame(rankings.First(100), Expected(rows, 100));
    }
    ExpectSame(rankings.First(100), Expected(rows, 100));
    rankings.Clear();
    EXPECT_EQ(rankings.Players(), 0u);
    EXPECT_TRUE(rankings.First(100).countries.empty());
}

}  // namespace
}  // namespace fl::server
