// The SQLite back end on a real file: the log starts over once it has grown past its restart size,
// also while a writer on another connection keeps committing, and never in the middle of its
// transaction.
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
    auto checkpoint = std::async(std::launch::async, [&] { maintenance.Maintain(); });
    // The last step waits for the transaction however long it stays open (here: until we commit).
    EXPECT_EQ(checkpoint.wait_for(std::chrono::seconds(1)), std::future_status::timeout);
    writer.Commit();
    checkpoint.get();

    Write(writer, 3000, 1);  // the first commit after the restart writes the log from its start
    EXPECT_LT(LogFrames(path), 64);
    for (int n : {0, 1999, 2000, 2099, 3000}) EXPECT_TRUE(writer.FindPlayer("p" + std::to_string(n))) << n;
}

}  // namespace
}  // namespace fl::server
