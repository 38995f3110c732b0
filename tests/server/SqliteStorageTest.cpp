// The SQLite back end on a real file: the log starts over once it has grown past its restart size,
// also while a writer on another connection keeps committing, and never in the middle of its
// transaction (the writer's thread takes that last step between two transactions); the page size
// of new and older files; files made with the index by country; the lists' orders kept in memory
// following commits, rollbacks and another connection writing the file; syncs of the log from
// several threads at once beside the commits.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <vector>

#include "server/SqliteStorage.h"
#include "tests/server/TestServer.h"

namespace fl::server {
namespace {

PlayerRecord Player(int n) {
    PlayerRecord p;
    p.id = "p" + std::to_string(n);
    p.name = std::string(200, 'n');  // wide rows: many log frames per transaction
    p.avatar = "Null";
    p.country = n % 2 ? "DE" : "US";
    p.score = n;
    return p;
}

void Write(SqliteStorage& writer, int first, int count) {
    writer.Begin();
    for (int n = first; n < first + count; ++n) ASSERT_TRUE(writer.InsertPlayer(Player(n)));
    writer.Commit();
}

// Frames in the log now, read on a connection of its own.
int LogFrames(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);  // opens the log
    int frames = -1;
    int copied = -1;
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    sqlite3_close(db);
    return frames;
}

TEST(SqliteStorage, LogStartsOverPastItsRestartSizeWithoutBreakingATransaction) {
    test::TestDatabase database(test::Backend::Sqlite);
    // Two spellings of one file: the connections must still take turns.
    const std::string path = database.Location();
    const std::string otherSpelling = (database.Folder() / "." / "scores.db").string();
    SqliteStorage writer(path);
    writer.Migrate();
    SqliteStorage maintenance(otherSpelling, 64);
    Write(writer, 0, 2000);
    ASSERT_GT(LogFrames(path), 64);

    writer.Begin();  // a transaction open while the checkpoint wants its moment
    for (int n = 2000; n < 2100; ++n) ASSERT_TRUE(writer.InsertPlayer(Player(n)));
    maintenance.Maintain();  // catches up beside the open transaction
    auto checkpoint = std::async(std::launch::async, [&] { maintenance.MaintainBetweenWrites(); });
    // The last step waits for the transaction however long it stays open (here: until we commit).
    EXPECT_EQ(checkpoint.wait_for(std::chrono::seconds(1)), std::future_status::timeout);
    writer.Commit();
    checkpoint.get();

    Write(writer, 3000, 1);  // the first commit after the restart writes the log from its start
    EXPECT_LT(LogFrames(path), 64);
    for (int n : {0, 1999, 2000, 2099, 3000}) EXPECT_TRUE(writer.FindPlayer("p" + std::to_string(n))) << n;
}

int CountPlayers(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM players", -1, &s, nullptr);
    const int count = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return count;
}

// Several threads sync the log at once (each through a descriptor of its own) while the writer
// keeps committing: every sync succeeds, and the file holds every commit and is whole.
TEST(SqliteStorage, SyncsFromSeveralThreadsAtOnceBesideTheCommits) {
    test::TestDatabase database(test::Backend::Sqlite);
    const std::string path = database.Location();
    {
        SqliteStorage writer(path);
        writer.Migrate();
        ASSERT_TRUE(writer.DeferSyncs());
        std::atomic<bool> writing{true};
        std::atomic<int> syncs{0};
        std::vector<std::future<void>> syncers;
        for (int t = 0; t < 3; ++t)
            syncers.push_back(std::async(std::launch::async, [&] {
                while (writing) {
                    writer.SyncCommits();
                    ++syncs;
                }
            }));
        for (int batch = 0; batch < 200; ++batch) Write(writer, batch * 20, 20);
        writing = false;
        for (auto& syncer : syncers) EXPECT_NO_THROW(syncer.get());
        EXPECT_GT(syncs, 3);
    }
    sqlite3* reopened = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &reopened), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(reopened, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    EXPECT_EQ(CountPlayers(reopened), 4000);
    sqlite3_close(reopened);
}

// The writer's log writes are gathered and written out at the commit; its syncs are left to
// SyncCommits. Other connections (here a plain one) must see each commit as soon as it returns, a
// rolled-back transaction must leave nothing, and the file must be whole when opened again.
TEST(SqliteStorage, GatheredLogWritesAreSeenAtOnceAndLeaveASoundFile) {
    test::TestDatabase database(test::Backend::Sqlite);
    const std::string path = database.Location();
    sqlite3* reader = nullptr;
    {
        SqliteStorage writer(path);
        writer.Migrate();
        ASSERT_TRUE(writer.DeferSyncs());
        ASSERT_EQ(sqlite3_open(path.c_str(), &reader), SQLITE_OK);
        Write(writer, 0, 30000);  // far more log than is gathered before it is written anyway
        EXPECT_EQ(CountPlayers(reader), 30000);
        writer.Begin();
        for (int n = 30000; n < 31000; ++n) ASSERT_TRUE(writer.InsertPlayer(Player(n)));
        writer.Rollback();
        Write(writer, 40000, 10);
        EXPECT_EQ(CountPlayers(reader), 30010);
        writer.SyncCommits();
        for (int n : {0, 29999, 40009}) EXPECT_TRUE(writer.FindPlayer("p" + std::to_string(n))) << n;
        EXPECT_FALSE(writer.FindPlayer("p30000"));
    }
    sqlite3_close(reader);
    sqlite3* reopened = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &reopened), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(reopened, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    EXPECT_EQ(CountPlayers(reopened), 30010);
    sqlite3_close(reopened);
}

int PageSize(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
    const int size = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return size;
}

// A file the server creates gets small pages; a file made with another page size (every file
// before small pages came in) keeps it and goes on working.
TEST(SqliteStorage, NewFilesGetSmallPagesAndOlderFilesKeepTheirOwn) {
    test::TestDatabase fresh(test::Backend::Sqlite);
    {
        SqliteStorage writer(fresh.Location());
        writer.Migrate();
        Write(writer, 0, 100);
    }
    EXPECT_EQ(PageSize(fresh.Location()), 1024);

    test::TestDatabase older(test::Backend::Sqlite);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(older.Location().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; CREATE TABLE made_before(x)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    {
        SqliteStorage writer(older.Location());
        writer.Migrate();
        Write(writer, 0, 100);
        for (int n : {0, 99}) EXPECT_TRUE(writer.FindPlayer("p" + std::to_string(n))) << n;
    }
    EXPECT_EQ(PageSize(older.Location()), 4096);
}

std::string Names(const std::vector<RankEntry>& entries) {
    std::string out;
    for (const RankEntry& e : entries) out += e.name + "=" + std::to_string(e.value) + " ";
    return out;
}

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
}

// A file written before the country lists were ordered in memory has an index by country. It
// loses the index and nothing else: every row stays, the lists come out as they did, and the file
// keeps the table a server that still reads the lists with SQL can read them from.
TEST(SqliteStorage, AFileWithTheIndexByCountryKeepsEveryRowAndItsLists) {
    test::TestDatabase database(test::Backend::Sqlite);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.Location().c_str(), &db), SQLITE_OK);
        Exec(db, R"sql(
            PRAGMA journal_mode=WAL;
            CREATE TABLE players (
                seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
                avatar TEXT NOT NULL, country TEXT NOT NULL, score INTEGER NOT NULL,
                score_at INTEGER NOT NULL, wins INTEGER NOT NULL, losses INTEGER NOT NULL,
                fails INTEGER NOT NULL, key_salt BLOB, key_hash BLOB);
            CREATE INDEX players_by_country ON players (country, score DESC, score_at);
            CREATE INDEX players_by_wins ON players (wins DESC, score DESC) WHERE wins > 0;
            PRAGMA user_version=1;
            INSERT INTO players VALUES
                (1, 'a', 'Ann', 'Null', 'US', 300, 5, 0, 1, 0, NULL, NULL),
                (2, 'b', 'Bo', 'Null', 'US', 300, 4, 2, 0, 0, x'01', x'02'),
                (3, 'c', 'Cy', 'Null', 'DE', 900, 9, 1, 0, 0, NULL, NULL),
                (4, 'd', 'Di', 'Null', 'US', 100, 1, 0, 0, 3, NULL, NULL);
        )sql");
        sqlite3_close(db);
    }
    SqliteStorage storage(database.Location());
    storage.Migrate();
    const TopLists lists = storage.ReadTopLists(100);
    EXPECT_EQ(Names(lists.countries.at("US")), "Bo=300 Ann=300 Di=100 ");
    EXPECT_EQ(Names(lists.countries.at("DE")), "Cy=900 ");
    EXPECT_EQ(Names(lists.wins), "Bo=2 Cy=1 ");
    EXPECT_EQ(Names(WorldTop(lists, 2)), "Cy=900 Bo=300 ");
    const auto bo = storage.FindPlayer("b");
    ASSERT_TRUE(bo);
    EXPECT_EQ(bo->keyHash, std::string("\x02"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.Location().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(CountPlayers(db), 4);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'players_by_country'", -1, &s,
                       nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    sqlite3_finalize(s);
    // The list as SQL reads it from the table, with or without the index.
    sqlite3_prepare_v2(db,
                       "SELECT group_concat(name, ' ') FROM (SELECT name FROM players WHERE country = 'US' "
                       "ORDER BY score DESC, score_at, seq LIMIT 100)",
                       -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "Bo Ann Di");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// The lists follow the writer's commits on another connection of the process, leave out what it
// rolled back, and see rows another program (here a plain connection) wrote into the file.
TEST(SqliteStorage, ListsFollowCommitsRollbacksAndOtherWriters) {
    test::TestDatabase database(test::Backend::Sqlite);
    SqliteStorage writer(database.Location());
    writer.Migrate();
    SqliteStorage lists(database.Location());
    Write(writer, 1, 2);  // p1 DE 1, p2 US 2
    EXPECT_EQ(lists.ReadTopLists(100).countries.size(), 2u);

    writer.Begin();
    PlayerRecord better = Player(1);
    better.name = "better";
    better.score = 50;
    writer.UpdatePlayer(*writer.FindPlayer("p1"), better);
    writer.Rollback();
    EXPECT_EQ(Names(lists.ReadTopLists(100).countries.at("DE")), Player(1).name + "=1 ");

    writer.Begin();
    PlayerRecord moved = Player(1);
    moved.name = "moved";
    moved.country = "US";
    moved.score = 50;
    writer.UpdatePlayer(*writer.FindPlayer("p1"), moved);
    writer.Commit();
    TopLists now = lists.ReadTopLists(100);
    EXPECT_EQ(now.countries.count("DE"), 0u);
    EXPECT_EQ(Names(now.countries.at("US")), "moved=50 " + Player(2).name + "=2 ");

    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.Location().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        Exec(db,
             "INSERT INTO players (id, name, avatar, country, score, score_at, wins, losses, fails) "
             "VALUES ('other', 'elsewhere', 'Null', 'US', 70, 1, 0, 0, 0)");
        sqlite3_close(db);
    }
    Write(writer, 10, 1);  // p10 US 10; the writer's transaction notices the other writer
    now = lists.ReadTopLists(100);
    EXPECT_EQ(Names(now.countries.at("US")),
              "elsewhere=70 moved=50 " + Player(10).name + "=10 " + Player(2).name + "=2 ");
}

}  // namespace
}  // namespace fl::server
