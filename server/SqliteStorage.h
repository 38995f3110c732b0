// Players in one SQLite file in WAL mode: commits are durable (synchronous=FULL, or with DeferSyncs()
// the log's sync left to SyncCommits() on another thread, see SqliteLogVfs.h), readers never wait for
// the writer, and checkpoints run from Maintain() on a connection of their own instead of inside a
// commit. When the log has grown large, Maintain() catches up with the writer, and
// MaintainBetweenWrites(), called by the writer's thread between two of its transactions, copies the
// last frames (the connections to one file share a turn for that), so the log starts over from its
// beginning instead of growing without end.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Rankings.h"
#include "server/Storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fl::server {

class SqliteStorage final : public Storage {
  public:
    // The log restarts once it holds about this much (the writer waits for the last step of that:
    // the rarer, the fewer posts wait for it).
    static constexpr std::int64_t kRestartLogBytes = std::int64_t{1} << 30;

    // restartLogFrames: log size (in frames) from which Maintain() makes the log start over; 0 for
    // kRestartLogBytes of the file's pages.
    explicit SqliteStorage(const std::string& path, int restartLogFrames = 0);
    ~SqliteStorage() override;

    void Migrate() override;
    void Begin() override;
    void Commit() override;
    void Rollback() noexcept override;
    std::optional<PlayerRecord> FindPlayer(std::string_view id) override;
    bool InsertPlayer(const PlayerRecord& player) override;
    void UpdatePlayer(const PlayerRecord& before, const PlayerRecord& after) override;
    bool DeferSyncs() override;
    void SyncCommits() override;
    TopLists ReadTopLists(int limit) override;
    std::uint64_t DataVersion() override;
    bool NeedsMaintenance() const override { return true; }
    void Maintain() override;
    void MaintainBetweenWrites() override;

  private:
    struct FileShare;
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    struct ConnectionDeleter {
        void operator()(sqlite3* db) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    void Execute(const char* sql);
    void LoadRankings();
    void NoticeOtherWriters();
    Statement& Prepared(Statement& slot, const char* sql);
    [[noreturn]] void Throw(const std::string& what) const;

    std::string path_;
    int restartLogFrames_;
    bool deferSyncs_ = false;
    std::mutex upkeep_;                    // Maintain and MaintainBetweenWrites come from different threads
    std::atomic<bool> restartDue_{false};  // Maintain has made the log ready to start over
    int dataFile_ = -1;                    // the database file, synced by Maintain before the log starts over
    std::atomic<int> logFile_{-1};  // the log, opened by the first deferred commit, synced by SyncCommits
    // More descriptors of the log, one per sync under way (a sync takes one that no other sync
    // holds): each sees a failed write-back of the log for itself, whichever sync ran into it first.
    std::mutex syncFilesMutex_;
    std::vector<int> idleSyncFiles_;
    std::vector<int> syncFiles_;  // all of them, closed with the connection
    // Once a sync has failed, what reached the disk is unknown (the kernel may have dropped the
    // pages it could not write): every later sync fails too.
    std::atomic<bool> syncFailed_{false};
    std::unique_ptr<sqlite3, ConnectionDeleter> db_;  // declared first: closed after the statements
    std::shared_ptr<FileShare> share_;                // shared by every connection to this file
    std::unique_lock<std::mutex> writing_;            // held from Begin to Commit or Rollback
    // What this transaction did to the players' orders, applied to the shared ones once committed.
    std::vector<Rankings::Player> ranked_;
    bool changed_ = false;
    std::optional<std::uint64_t> seenVersion_;  // PRAGMA data_version at this connection's last Begin
    Statement find_, insert_, update_, updateDetails_, dataVersion_, scan_, shown_;
};

}  // namespace fl::server
