// The two back ends apply a batch of posts alike: SQLite looks each player up and merges in C++,
// PostgreSQL merges a whole batch in one statement per round. The same batches, with several posts
// for one player, claims, denials and totals, must give the same answers and the same rows.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <future>

#include "server/KeyHash.h"
#include "server/ScoreRules.h"
#include "server/Storage.h"
#include "tests/server/TestServer.h"

namespace fl::server {
namespace {

ScorePost Post(std::string id, std::int64_t score, std::optional<std::string> key = std::nullopt,
               std::int64_t win = 0, std::string name = "N") {
    ScorePost post;
    post.idUser = std::move(id);
    post.name = std::move(name);
    post.avatar = "Null";
    post.country = "DE";
    post.score = score;
    post.win = win;
    post.lose = 1;
    post.key = std::move(key);
    PrepareClaim(post);
    return post;
}

const std::string kFirst = "first-key-0123456789";
const std::string kSecond = "second-key-0123456789";

// Batches in the writer's order (sorted by id, arrival order within an id).
std::vector<std::vector<ScorePost>> Batches() {
    return {
        {Post("b", 100, kSecond)},
        {
            Post("a", 10),                   // new, unclaimed
            Post("a", 5, kFirst),            // claims; the best stays 10
            Post("a", 50),                   // no key: denied
            Post("a", 60, kSecond),          // another key: denied
            Post("a", 20, kFirst, 1, "A2"),  // the claim's key: a new best and a win
            Post("b", 300, kFirst),          // claimed by another key: denied
            Post("b", 200, kSecond, 2),      // its key
            Post("c", 7, kFirst, 1000),      // new and claimed at once
        },
        {Post("a", 1, kFirst, 3), Post("c", 8)},
    };
}

struct Applied {
    std::vector<std::vector<PostOutcome>> outcomes;
    std::vector<std::optional<PlayerRecord>> rows;
};

Applied ApplyBatches(const std::string& location) {
    auto storage = OpenStorage(location);
    storage->Migrate();
    Applied applied;
    std::int64_t now = 1000;
    for (const auto& batch : Batches()) {
        std::vector<const ScorePost*> posts;
        for (const ScorePost& post : batch) posts.push_back(&post);
        applied.outcomes.push_back(storage->WritePosts(posts, now++));
    }
    for (const char* id : {"a", "b", "c"}) applied.rows.push_back(storage->FindPlayer(id));
    return applied;
}

TEST(StorageParity, BothBackEndsApplyABatchAlike) {
    test::TestDatabase sqlite(test::Backend::Sqlite);
    test::TestDatabase postgres(test::Backend::Postgres);
    if (!postgres.Unavailable().empty()) GTEST_SKIP() << postgres.Unavailable();
    const Applied expected = ApplyBatches(sqlite.Location());
    const Applied actual = ApplyBatches(postgres.Location());
    using O = PostOutcome;
    const std::vector<std::vector<O>> answers = {
        {O::Done},
        {O::Done, O::Done, O::Denied, O::Denied, O::Done, O::Denied, O::Done, O::Done},
        {O::Done, O::Denied}};
    EXPECT_EQ(expected.outcomes, answers);
    EXPECT_EQ(actual.outcomes, answers);
    const char* keys[] = {kFirst.c_str(), kSecond.c_str(), kFirst.c_str()};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(expected.rows[i] && actual.rows[i]) << i;
        PlayerRecord want = *expected.rows[i];
        PlayerRecord got = *actual.rows[i];
        EXPECT_TRUE(KeyMatches(got.keySalt, got.keyHash, keys[i])) << i;
        EXPECT_TRUE(KeyMatches(want.keySalt, want.keyHash, keys[i])) << i;
        want.keySalt = got.keySalt = want.keyHash = got.keyHash = "";  // salts are drawn per claim
        EXPECT_EQ(got, want) << i;
    }
    EXPECT_EQ(expected.rows[0]->score, 20);
    EXPECT_EQ(expected.rows[0]->name, "N");
    EXPECT_EQ(expected.rows[0]->wins, 4);
    EXPECT_EQ(expected.rows[1]->score, 200);
    EXPECT_EQ(expected.rows[2]->wins, 1000);
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0xF];
    }
    return out;
}

// A batch that meets a claimed row another process inserted after the batch's statement began
// cannot check that claim: it commits nothing and says so, and written again it is judged by the
// claim like any other post.
TEST(StorageParity, APostgresBatchMeetingARowInsertedMeanwhileCommitsNothing) {
    test::TestDatabase postgres(test::Backend::Postgres);
    if (!postgres.Unavailable().empty()) GTEST_SKIP() << postgres.Unavailable();
    auto writer = OpenStorage(postgres.Location());
    writer->Migrate();
    PGconn* other = PQconnectdb(postgres.Location().c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    const auto exec = [&](const std::string& sql) {
        PGresult* r = PQexec(other, sql.c_str());
        const std::string error =
            PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK
                ? ""
                : PQresultErrorMessage(r);
        PQclear(r);
        return error;
    };
    const SaltedHash claim = HashNewKey(kFirst);
    ASSERT_EQ(exec("BEGIN"), "");
    ASSERT_EQ(
        exec(
            "INSERT INTO players (id, name, avatar, country, score, score_at, wins, losses, fails, key_salt, "
            "key_hash) VALUES ('raced', 'Other', 'Null', 'DE', 1, 1, 0, 0, 0, decode('" +
            Hex(claim.salt) + "', 'hex'), decode('" + Hex(claim.hash) + "', 'hex'))"),
        "");
    const ScorePost owner = Post("raced", 50, kFirst);
    const ScorePost intruder = Post("raced", 60, kSecond);
    auto first = std::async(std::launch::async, [&] {
        try {
            writer->WritePosts({&intruder, &owner}, 5000);  // two rounds: the second never runs
            return std::string("committed");
        } catch (const StorageError& e) {
            return std::string(e.what());
        }
    });
    // Once the batch waits for the uncommitted row, let the row in.
    PGconn* watcher = PQconnectdb(postgres.Location().c_str());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (bool waiting = false; !waiting && std::chrono::steady_clock::now() < deadline;) {
        PGresult* r = PQexec(watcher, "SELECT count(*) FROM pg_locks WHERE NOT granted");
        waiting = PQresultStatus(r) == PGRES_TUPLES_OK && std::string(PQgetvalue(r, 0, 0)) != "0";
        PQclear(r);
    }
    PQfinish(watcher);
    ASSERT_EQ(exec("COMMIT"), "");
    PQfinish(other);
    EXPECT_NE(first.get().find("inserted by another process meanwhile"), std::string::npos);
    EXPECT_EQ(writer->FindPlayer("raced")->name, "Other");  // nothing of the batch was committed
    EXPECT_EQ(writer->WritePosts({&intruder}, 6000), std::vector<PostOutcome>{PostOutcome::Denied});
    EXPECT_EQ(writer->WritePosts({&owner}, 6000), std::vector<PostOutcome>{PostOutcome::Done});
    EXPECT_EQ(writer->FindPlayer("raced")->score, 50);
}

}  // namespace
}  // namespace fl::server
