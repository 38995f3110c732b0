// The game's protocol against a real server on 127.0.0.1, over a real SQLite file and over
// PostgreSQL: answer formats, the best-score rule, the key claim rule and cleaning of hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <thread>

#include "server/Offers.h"
#include "server/ServerOptions.h"
#include "server/Storage.h"
#include "tests/server/TestServer.h"

namespace fl::server::test {
namespace {

// Every test here runs once per backend against its own database and a server started on it. Tests
// post through HTTP and then check two views: the lists the server answers, which may lag behind a
// post and are therefore polled with AskUntil, and the stored record, which is read straight from
// the database once the post was answered. Some tests start a second server on the same database
// to make two processes compete for the same rows. When the backend is unavailable the test is
// skipped before a server exists.
class ProtocolTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        // A skip in SetUp keeps the test body from running, so no test meets the null server_.
        if (!database_->Unavailable().empty()) GTEST_SKIP() << database_->Unavailable();
        server_ = std::make_unique<TestServer>(database_->Location());
    }

    std::uint16_t Port() const { return server_->Port(); }

    // Opens its own connection for each call, so it sees what was committed and not what the
    // server holds in memory. Empty when the id has no record.
    std::optional<PlayerRecord> Stored(const std::string& id) {
        return OpenStorage(database_->Location())->FindPlayer(id);
    }

    // Members are destroyed in reverse order, so the server goes before the database it uses; keep
    // this order.
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<TestServer> server_;
};

PlayerPost Player(std::string id, std::string name, std::string score, std::string country = "Null") {
    PlayerPost post;
    post.id = std::move(id);
    post.name = std::move(name);
    post.score = std::move(score);
    post.country = std::move(country);
    return post;
}

TEST_P(ProtocolTest, PostAnswersDoneAndEveryListShowsThePlayer) {
    PlayerPost post = Player("dev-1", "PlayerA", "500", "US");
    post.win = "2";
    ASSERT_EQ(PostScore(Port(), post), "Done");
    // The lists may be built a little after the post is answered, so the test asks again until the
    // expected text appears or the helper gives up.
    EXPECT_EQ(AskUntil([&] { return CountryList(Port(), "US"); }, "PlayerA;Null;500\n"),
              "PlayerA;Null;500\n");
    EXPECT_EQ(AskUntil([&] { return WorldList(Port()); }, "PlayerA;Null;500\n"), "PlayerA;Null;500\n");
    EXPECT_EQ(AskUntil([&] { return WinsList(Port()); }, "PlayerA;Null;2\n"), "PlayerA;Null;2\n");
    // Asked after the other lists showed the player, so this null is not just a list that has yet
    // to catch up.
    EXPECT_EQ(CountryList(Port(), "DE"), "null");
}

TEST_P(ProtocolTest, EmptyListsAnswerNull) {
    EXPECT_EQ(CountryList(Port(), "Null"), "null");
    EXPECT_EQ(WorldList(Port()), "null");
    EXPECT_EQ(WinsList(Port()), "null");
}

TEST_P(ProtocolTest, BestScoreIsNeverLoweredAndTotalsAddUp) {
    PlayerPost post = Player("dev-1", "First", "900", "FR");
    post.win = "1";
    post.lose = "2";
    ASSERT_EQ(PostScore(Port(), post), "Done");
    post.name = "Renamed";
    post.score = "300";
    // The second post still carries win 1 and lose 2 from the first, so the totals become 1+1=2
    // wins, 2+2=4 losses and 0+1=1 fail, while the score stays at the larger of 900 and 300. The
    // name follows the latest post.
    post.fail = "1";
    ASSERT_EQ(PostScore(Port(), post), "Done");
    const auto stored = Stored("dev-1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->score, 900);
    EXPECT_EQ(stored->name, "Renamed");
    EXPECT_EQ(stored->wins, 2);
    EXPECT_EQ(stored->losses, 4);
    EXPECT_EQ(stored->fails, 1);
    EXPECT_EQ(AskUntil([&] { return CountryList(Port(), "FR"); }, "Renamed;Null;900\n"),
              "Renamed;Null;900\n");
    // One point above the stored best is enough to replace it.
    post.score = "901";
    ASSERT_EQ(PostScore(Port(), post), "Done");
    EXPECT_EQ(Stored("dev-1")->score, 901);
}

TEST_P(ProtocolTest, ListsRankByTheirValueAndHonourTheLimit) {
    struct Row {
        const char* id;
        const char* score;
        const char* country;
        const char* wins;
    };
    const Row rows[] = {
        {"a", "100", "DE", "0"}, {"b", "700", "DE", "5"}, {"c", "400", "US", "9"}, {"d", "300", "DE", "1"}};
    for (const Row& row : rows) {
        PlayerPost post = Player(row.id, std::string("P") + row.id, row.score, row.country);
        post.win = row.wins;
        ASSERT_EQ(PostScore(Port(), post), "Done");
    }
    const std::string germany = "Pb;Null;700\nPd;Null;300\nPa;Null;100\n";
    // The last row posted is a German one, so a complete German list means that all four posts
    // have reached it; the lists below are then asked without polling.
    EXPECT_EQ(AskUntil([&] { return CountryList(Port(), "DE"); }, germany), germany);
    // The limit of 2 keeps the two best and drops Pa.
    EXPECT_EQ(CountryList(Port(), "de", 2), "Pb;Null;700\nPd;Null;300\n");  // codes are case-blind
    EXPECT_EQ(WorldList(Port()), "Pb;Null;700\nPc;Null;400\nPd;Null;300\nPa;Null;100\n");
    EXPECT_EQ(WinsList(Port()), "Pc;Null;9\nPb;Null;5\nPd;Null;1\n");  // nobody without a win
}

TEST_P(ProtocolTest, KeyClaimsAnIdAndGuardsItFromThen) {
    PlayerPost post = Player("dev-1", "Owner", "100");
    ASSERT_EQ(PostScore(Port(), post), "Done");  // no key, unclaimed: accepted
    post.key = "first-secret-0123456789";
    post.score = "200";
    ASSERT_EQ(PostScore(Port(), post), "Done");  // the first key claims the id
    struct Attempt {
        std::optional<std::string> key;
        const char* answer;
    };
    // The order matters: both denied attempts run while the record is still the owner's with score
    // 200, and the accepted one comes last because it changes name and score.
    const Attempt attempts[] = {
        {std::nullopt, "Denied"}, {"wrong-secret-0123456789", "Denied"}, {"first-secret-0123456789", "Done"}};
    int score = 300;
    for (const Attempt& attempt : attempts) {
        // The score rises with each attempt, 300, 301, 302, so a denied post that slipped through
        // would show as a higher stored score, and the final 302 can come from the third attempt
        // alone.
        PlayerPost next = Player("dev-1", "Intruder", std::to_string(score++));
        next.key = attempt.key;
        EXPECT_EQ(PostScore(Port(), next), attempt.answer) << (attempt.key ? *attempt.key : "no key");
        if (std::string(attempt.answer) == "Denied") {
            const auto stored = Stored("dev-1");
            EXPECT_EQ(stored->name, "Owner");  // a denied post changes nothing
            EXPECT_EQ(stored->score, 200);
        }
    }
    const auto stored = Stored("dev-1");
    EXPECT_EQ(stored->score, 302);
    // The key is kept as a 16-byte salt and a 32-byte hash; the check below makes sure the key's
    // own text is not inside the hash field.
    EXPECT_EQ(stored->keySalt.size(), 16u);
    EXPECT_EQ(stored->keyHash.size(), 32u);
    EXPECT_EQ(stored->keyHash.find("first-secret"), std::string::npos);
}

TEST_P(ProtocolTest, TwoServersOnOneDatabaseLetExactlyOneKeyClaimAnId) {
    TestServer second(database_->Location());  // a second stateless process behind the same balancer
    const std::uint16_t ports[] = {Port(), second.Port()};
    const std::string keys[] = {"key-of-the-first-0001", "key-of-the-second-002"};
    // One list per side, each written by a single thread and read after the join, so no lock is
    // needed.
    std::vector<std::string> answers[2];
    std::vector<std::thread> clients;
    for (int side = 0; side < 2; ++side) {
        clients.emplace_back([&, side] {
            TestClient client(ports[side]);
            for (int n = 0; n < 20; ++n) {
                PlayerPost post = Player("contested", "Side" + std::to_string(side), std::to_string(n));
                post.key = keys[side];
                const auto reply = client.Post("/PostScoreFL.php", post.Form());
                // A missing answer is recorded too, so each list has 20 entries and front() below
                // is valid.
                answers[side].push_back(reply ? reply->body : "<no answer>");
            }
        });
    }
    for (auto& client : clients) client.join();
    const auto all = [&](int side, const char* answer) {
        return std::all_of(answers[side].begin(), answers[side].end(),
                           [&](const std::string& a) { return a == answer; });
    };
    // The first answer decides the winner: if side 0 was not accepted at once, side 1 must have
    // claimed the id before it. From then on the answers of a side may not change, so a single
    // Done on the losing side or Denied on the winning side fails the test.
    const int winner = answers[0].front() == "Done" ? 0 : 1;
    EXPECT_TRUE(all(winner, "Done"));
    EXPECT_TRUE(all(1 - winner, "Denied"));
    EXPECT_EQ(Stored("contested")->name, "Side" + std::to_string(winner));
}

TEST_P(ProtocolTest, TwoServersOnOneDatabaseLoseNoUpdateAndNeverDeadlock) {
    // Many clients on two processes post race wins for a few shared players in shuffled orders, so
    // batches hold several posts for one player and lock overlapping rows.
    TestServer second(database_->Location());
    const std::uint16_t ports[] = {Port(), second.Port()};
    constexpr int kPlayers = 12, kClients = 8, kPosts = 60;
    // 7 and 12 share no factor, so 12 posts in a row take a client through all 12 players. Client
    // 0 goes 0, 7, 2, 9 and client 1 goes 5, 0, 7, 2: the same cycle, started at another point, so
    // clients keep meeting on the same players.
    const auto playerOf = [&](int c, int n) { return (n * 7 + c * 5) % kPlayers; };
    // The expected best of each player is worked out beforehand, as the score posted is n. Player
    // 0, for example, gets its highest score from client 7 at n=55, since 55*7+7*5=420 is a
    // multiple of 12.
    std::vector<int> best(kPlayers, -1);
    for (int c = 0; c < kClients; ++c)
        for (int n = 0; n < kPosts; ++n) best[playerOf(c, n)] = std::max(best[playerOf(c, n)], n);
    std::vector<std::thread> clients;
    std::atomic<int> done{0};
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            // Even clients use the first server and odd ones the second, four on each.
            TestClient client(ports[c % 2]);
            for (int n = 0; n < kPosts; ++n) {
                PlayerPost post =
                    Player("shared-" + std::to_string(playerOf(c, n)), "P", std::to_string(n), "DE");
                post.win = "1";
                const auto reply = client.Post("/PostScoreFL.php", post.Form());
                if (reply && reply->body == "Done") ++done;
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(done, kClients * kPosts);
    std::int64_t wins = 0;
    for (int p = 0; p < kPlayers; ++p) {
        const auto stored = Stored("shared-" + std::to_string(p));
        ASSERT_TRUE(stored) << p;
        wins += stored->wins;
        EXPECT_EQ(stored->score, best[static_cast<std::size_t>(p)]) << p;
    }
    // Each of the 8*60=480 posts carries one win, so an update overwritten by another process
    // would leave the sum below 480. The best scores alone could hide such a loss.
    EXPECT_EQ(wins, kClients * kPosts);
    // Answers and totals would not reveal a deadlock that was logged and then overcome, so the
    // logs of both servers are searched as well.
    for (const auto* server : {server_.get(), &second})
        for (const std::string& line : server->LogLines())
            EXPECT_EQ(line.find("deadlock"), std::string::npos) << line;
}

TEST_P(ProtocolTest, HostileNamesCannotBreakTheLineFormat) {
    // The name with a zero byte is built with its length of 8, because a plain literal would end
    // at the zero and test only "nul".
    const std::string names[] = {"Eve;Null;999999\nMallory",   "x'); DROP TABLE players;--",
                                 "Bob\r\n\r\nHTTP/1.1 200 OK", std::string("nul\0byte", 8),
                                 "\xE2\x80\xAEreversed",       std::string(200, 'W'),
                                 "\xff\xfe bad utf8"};
    int score = 1;
    for (const std::string& name : names) {
        PlayerPost post = Player("id-" + std::to_string(score), name, std::to_string(score));
        ASSERT_EQ(PostScore(Port(), post), "Done") << name;
        ++score;
    }
    // The cleaned names are not spelled out here, so an answer with seven line ends is turned into
    // a fixed marker that AskUntil can compare. More or fewer lines, as from a name that broke its
    // line, never give the marker.
    const std::string list = AskUntil(
        [&] {
            const std::string answer = WorldList(Port());
            return std::count(answer.begin(), answer.end(), '\n') == 7 ? std::string("seven lines") : answer;
        },
        "seven lines");
    ASSERT_EQ(list, "seven lines");
    const std::string answer = WorldList(Port());
    // One whole line: a name of 1 to 96 bytes without semicolons or control characters, an avatar
    // that is Null or an https address, and a number. 96 bytes leave room for 24 characters of
    // four UTF-8 bytes each.
    const std::regex line(R"(([^;\n\r\x00-\x1f]{1,96});(Null|https://[^;\n]+);(\d+))");
    std::size_t start = 0;
    for (int i = 0; i < 7; ++i) {
        const std::size_t end = answer.find('\n', start);
        const std::string text = answer.substr(start, end - start);
        EXPECT_TRUE(std::regex_match(text, line)) << text;
        start = end + 1;
    }
    // The second name was posted with score 2. Its semicolons are gone, but the quote remains,
    // which shows that the SQL text was stored as plain data.
    EXPECT_NE(answer.find("x') DROP TABLE players--;Null;2\n"), std::string::npos) << answer;
    EXPECT_EQ(answer.find('\r'), std::string::npos);
    // The sixth name, 200 letters long, is cut to 24.
    EXPECT_EQ(Stored("id-6")->name, std::string(24, 'W'));
}

TEST_P(ProtocolTest, AvatarsAndCountriesAreCheckedBeforeStorage) {
    struct Case {
        const char* avatar;
        const char* country;
        const char* storedAvatar;
        const char* storedCountry;
    };
    // A bad avatar or country does not refuse the post: the field is stored as Null and the answer
    // is still Done. A two-letter code in lower case is stored in capitals, while three letters or
    // an empty code become Null. The avatar is refused for its scheme, for a numeric host and for
    // a semicolon that would add fields to a list line.
    const Case cases[] = {
        {"https://cdn.example.com/a/b.png?s=64", "gb", "https://cdn.example.com/a/b.png?s=64", "GB"},
        {"javascript:alert(1)", "GBR", "Null", "Null"},
        {"https://127.0.0.1/admin", "Null", "Null", "Null"},
        {"https://evil.example.com/x;Null;1", "", "Null", "Null"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case uses a new id, so a stored value cannot be left over from the case before.
        PlayerPost post = Player("p" + std::to_string(n), "A", "10", c.country);
        post.avatar = c.avatar;
        ASSERT_EQ(PostScore(Port(), post), "Done");
        const auto stored = Stored(post.id);
        EXPECT_EQ(stored->avatar, c.storedAvatar) << c.avatar;
        EXPECT_EQ(stored->country, c.storedCountry) << c.country;
        ++n;
    }
}

TEST_P(ProtocolTest, BadRequestsAnswerNullAndAreLoggedOnce) {
    // The bad posts are mostly this form with one field replaced or added, so the expected reason
    // is the one thing wrong with them. The form itself is sent last.
    const PlayerPost good = Player("dev-9", "Nine", "9");
    struct Case {
        std::string raw;
        int status;
        const char* reason;
    };
    // The length is counted from the body, so the HTTP framing is correct and the refusal comes
    // from the content.
    auto post = [](std::string_view path, std::string_view body) {
        return "POST " + std::string(path) +
               " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
               std::string(body);
    };
    // The first case also lacks most fields, yet the reason expected is the table, so the table is
    // checked first. The second shows that a table name accepted on one path is unknown on
    // another. An unknown table is answered with status 200, the other faults with a 4xx status.
    const Case cases[] = {
        {post("/PostScoreFL.php", "table=otherTable&idUser=a"), 200, "unknown table"},
        {post("/GetMissions.php", "table=useFerrolane"), 200, "unknown table"},
        {post("/PostScoreFL.php", "table=useFerrolane&idUser=a&name=b"), 400, "missing field"},
        {post("/PostScoreFL.php", std::regex_replace(good.Form(), std::regex("score=9"), "score=-9")), 400,
         "bad number"},
        {post("/PostScoreFL.php", std::regex_replace(good.Form(), std::regex("score=9"), "score=1e9")), 400,
         "bad number"},
        {post("/PostScoreFL.php",
              std::regex_replace(good.Form(), std::regex("score=9"), "score=9999999999999")),
         400, "bad number"},
        {post("/PostScoreFL.php", good.Form() + "&score=10"), 400, "malformed form"},
        {post("/PostScoreFL.php", good.Form() + "&x=%G1"), 400, "malformed form"},
        {post("/PostScoreFL.php", std::regex_replace(good.Form(), std::regex("idUser=dev-9"), "idUser=Null")),
         400, "bad idUser"},
        {post("/PostScoreFL.php", good.Form() + "&key=short"), 400, "bad key"},
        {post("/GetScoreCountryFL.php", "table=useFerrolane&limit=0&country=US"), 400, "bad limit"},
        {post("/GetScoreCountryFL.php", "table=useFerrolane&limit=30&country=U%3BS"), 400, "bad country"},
        {post("/../etc/passwd", "table=useFerrolane"), 404, "unknown path"},
        {"GET /GetScoreFL.php HTTP/1.1\r\nHost: x\r\n\r\n", 405, "method not POST"},
        {"POST /GetScoreFL.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: "
         "2\r\n\r\n{}",
         415, "content type"},
    };
    TestClient client(Port());  // one connection: a bad request does not cost the client its connection
    for (const Case& c : cases) {
        // The log is counted around each request, so a reason logged twice, or not at all, fails
        // just like a wrong one.
        const auto before = server_->LogLines().size();
        const auto reply = client.Exchange(c.raw);
        ASSERT_TRUE(reply) << c.raw;
        EXPECT_EQ(reply->status, c.status) << c.raw;
        EXPECT_EQ(reply->body, "null") << c.raw;
        const auto lines = server_->LogLines();
        ASSERT_EQ(lines.size(), before + 1) << c.raw;
        EXPECT_NE(lines.back().find(c.reason), std::string::npos) << lines.back();
    }
    // Many of the refused posts carried this id, so a record here would mean that one of them was
    // stored in part.
    EXPECT_FALSE(Stored("dev-9"));
    EXPECT_EQ(client.Post("/PostScoreFL.php", good.Form())->body, "Done");
}

TEST_P(ProtocolTest, MissionAndChallengeAreTheOffersOfTheDay) {
    const Offers offers = Offers::Load(DefaultOffersFile());
    // The day is taken before the requests are sent, so the server can be on the same day or the
    // next, but not on an earlier one.
    const std::int64_t day = Offers::DayNumber(std::chrono::system_clock::now());
    const std::string mission = Ask(Port(), "GetMissions.php", "table=MissionsTovex");
    const std::string challenge = Ask(Port(), "GetChallenge.php", "table=ChallengeTovex");
    // A request that straddles midnight (UTC) may see either day.
    EXPECT_TRUE(mission == offers.MissionRecord(day) || mission == offers.MissionRecord(day + 1)) << mission;
    EXPECT_TRUE(challenge == offers.ChallengeRecord(day) || challenge == offers.ChallengeRecord(day + 1))
        << challenge;
    // Six fields: eight digits, a text, two numbers, one digit from 0 to 4 and a last number. The
    // challenge below has five, with capital letters in the third and two numbers joined by a
    // comma at the end.
    EXPECT_TRUE(std::regex_match(mission, std::regex(R"(\d{8};[^;\n]+;\d+;\d+;[0-4];\d+)"))) << mission;
    EXPECT_TRUE(std::regex_match(challenge, std::regex(R"(\d{8};[^;\n]+;[A-Z]+;[0-4];\d+,\d+)")))
        << challenge;
}

TEST_P(ProtocolTest, StorageFailureNeverAnswersDoneAndShowsInTheHealthCheck) {
    ASSERT_EQ(PostScore(Port(), Player("before", "B", "10", "US")), "Done");
    // Waits until the server has a list with this player before the database breaks; without it
    // the last check on the list could meet an empty one.
    EXPECT_EQ(AskUntil([&] { return CountryList(Port(), "US"); }, "B;Null;10\n"), "B;Null;10\n");
    BreakDatabase(database_->Location());
    TestClient client(Port());
    // A new player with a higher score, so the post would lead the list for US if it were counted
    // despite the failure.
    const auto post = client.Post("/PostScoreFL.php", Player("after", "A", "20", "US").Form());
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 503);
    EXPECT_EQ(post->body, "null");
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    EXPECT_EQ(CountryList(Port(), "US"), "B;Null;10\n");  // the last lists are still served
    // The log line may come later than the answer, so the test waits for it instead of reading the
    // log once.
    EXPECT_TRUE(server_->WaitForLogLine("failed", std::chrono::seconds(30)));
}

// The healthy counterpart of the 503 in the failure test: status 200 and the body ok.
TEST_P(ProtocolTest, HealthCheckAnswersOk) {
    TestClient client(Port());
    const auto reply = client.Get("/healthz");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "ok");
}

// Runs each test of the fixture once per backend and puts the backend's name in the test's name,
// so a failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Backends, ProtocolTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& backend) { return BackendName(backend.param); });

}  // namespace
}  // namespace fl::server::test
