// The SQLite back end on a real file: the log starts over once it has grown past its restart size,
// also while a writer on another connection keeps committing, and never in the middle of its
// transaction (the writer's thread takes that last step between two transactions); the page size
// of new and older files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <future>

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
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; CREATE TABLE made_before(x)",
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

}  // namespace
}  // namespace fl::server
