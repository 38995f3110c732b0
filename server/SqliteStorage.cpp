// SQLite back end: one connection per Storage, prepared statements kept for the connection's life.
#include "server/SqliteStorage.h"
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "server/SqliteLogVfs.h"

namespace fl::server {
namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kFinalStepFrames = 256;  // what the step that holds up the writer may have to copy
constexpr int kFileChunkBytes = 16 << 20;

// Schema steps; PRAGMA user_version counts the steps applied.
constexpr std::array<const char*, 2> kMigrations{
    R"sql(
    CREATE TABLE players (
        seq INTEGER PRIMARY KEY,
        id TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL,
        avatar TEXT NOT NULL,
        country TEXT NOT NULL,
        score INTEGER NOT NULL,
        score_at INTEGER NOT NULL,
        wins INTEGER NOT NULL,
        losses INTEGER NOT NULL,
        fails INTEGER NOT NULL,
        key_salt BLOB,
        key_hash BLOB
    );
    CREATE INDEX players_by_country ON players (country, score DESC, score_at);
    CREATE INDEX players_by_wins ON players (wins DESC, score DESC) WHERE wins > 0;
    )sql",
    // The country lists are ordered in memory: the index by country only cost every new player's
    // post a random leaf written to the log and to the database file. No row changes.
    "DROP INDEX IF EXISTS players_by_country;"};

constexpr const char* kPlayerColumns =
    "id, name, avatar, country, score, score_at, wins, losses, fails, key_salt, key_hash";

std::string Text(sqlite3_stmt* s, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(s, column));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

// Bound text and bytes are not copied: every caller steps and resets the statement while the
// values it bound are still alive.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void BindBlobOrNull(sqlite3_stmt* s, int index, std::string_view bytes) {
    if (bytes.empty()) {
        sqlite3_bind_null(s, index);
    } else {
        sqlite3_bind_blob(s, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    }
}

// SQLite keeps allocation statistics under a global lock by default; nothing here reads them. Only
// possible before SQLite is first used in the process (otherwise it stays as it is).
void TurnOffMemoryStatistics() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// Binds the player's columns in kPlayerColumns order starting at parameter 1.
void BindPlayer(sqlite3_stmt* s, const PlayerRecord& p) {
    BindText(s, 1, p.id);
    BindText(s, 2, p.name);
    BindText(s, 3, p.avatar);
    BindText(s, 4, p.country);
    sqlite3_bind_int64(s, 5, p.score);
    sqlite3_bind_int64(s, 6, p.scoreAt);
    sqlite3_bind_int64(s, 7, p.wins);
    sqlite3_bind_int64(s, 8, p.losses);
    sqlite3_bind_int64(s, 9, p.fails);
    BindBlobOrNull(s, 10, p.keySalt);
    BindBlobOrNull(s, 11, p.keyHash);
}

// Resets a statement when the caller is done with it, whatever path it leaves by.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* s) : s_(s) {}
    ~ResetOnExit() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    sqlite3_stmt* s_;
};

}  // namespace

// What this process's connections to one file share. Write transactions and list reads take turns
// with the last step of a checkpoint, the one that lets the log start over: it needs a moment with
// neither. And the players' orders for the ranking lists, which every commit updates.
struct SqliteStorage::FileShare {
    std::mutex mutex;    // held by a write transaction
    std::mutex reading;  // held by a ranking read

    std::mutex rankingsMutex;  // guards the fields below
    Rankings rankings;
    bool loaded = false;   // rankings hold every row of the file (but for what `stale` says)
    bool stale = false;    // another connection wrote the file: read the orders again
    bool loading = false;  // being read again: commits meanwhile also go to `sinceLoad`
    std::vector<Rankings::Player> sinceLoad;

    // One per file, however its path is spelt: called once the file exists, keyed by device and inode.
    static std::shared_ptr<FileShare> For(const std::string& path) {
        static std::mutex registryMutex;
        static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FileShare>> byFile;
        struct stat file {};
        if (::stat(path.c_str(), &file) != 0)
            return std::make_shared<FileShare>();  // not a file: nothing to share
        const std::pair<dev_t, ino_t> key{file.st_dev, file.st_ino};
        std::lock_guard lock(registryMutex);
        auto share = byFile[key].lock();
        if (!share) byFile[key] = share = std::make_shared<FileShare>();
        return share;
    }
};

void SqliteStorage::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}
void SqliteStorage::ConnectionDeleter::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

SqliteStorage::SqliteStorage(const std::string& path, int restartLogFrames)
    : path_(path), restartLogFrames_(restartLogFrames) {
    TurnOffMemoryStatistics();
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        GatheringVfsName());
    db_.reset(raw);
    if (rc != SQLITE_OK) Throw("cannot open");
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_.get(), 1);
    // Small pages for a new file: every post lands on a random leaf of the id index and of the
    // country index, and each such page is written whole to the log at the commit, so 1 KiB pages
    // write a quarter of what 4 KiB pages do for the same post (an existing file keeps its size).
    Execute("PRAGMA page_size=1024");
    // WAL lets the cache read while the writer commits; FULL makes every commit survive power loss,
    // and turning auto-checkpoints off keeps checkpoint I/O out of the commits that answer posts.
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=FULL");
    Execute("PRAGMA wal_autocheckpoint=0");
    Execute("PRAGMA journal_size_limit=2147483648");
    // Pages stay in the connection's own cache across transactions, but the cache is small: at the
    // end of every write transaction SQLite walks the whole cache (its pages and hash slots), which
    // with 32 MiB cost the writer more than the reads a large cache saves. The file is not mapped:
    // it grows all the time under new players, and every connection then maps it again and faults
    // its pages back in, which cost more than the reads the mapping saves.
    Execute("PRAGMA cache_size=-8192");
    Execute("PRAGMA mmap_size=0");
    // The file grows in large steps: checkpoints then mostly write into space already allocated,
    // so their flushes need no file-system journal commit that a commit's flush would wait behind.
    int chunk = kFileChunkBytes;
    sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_CHUNK_SIZE, &chunk);
    // The log starts over after about the same number of bytes whatever the page size.
    if (restartLogFrames_ <= 0) {
        Statement query;
        sqlite3_stmt* q = Prepared(query, "PRAGMA page_size").get();
        const int pageSize = sqlite3_step(q) == SQLITE_ROW ? std::max(sqlite3_column_int(q, 0), 512) : 4096;
        restartLogFrames_ = static_cast<int>(kRestartLogBytes / pageSize);
    }
    // The file exists now (the log mode is written in it), so every connection finds the same share.
    share_ = FileShare::For(path);
    writing_ = std::unique_lock<std::mutex>(share_->mutex, std::defer_lock);
}

SqliteStorage::~SqliteStorage() {
    if (const int file = logFile_.load(); file >= 0) ::close(file);
    for (const int file : syncFiles_) ::close(file);
    if (dataFile_ >= 0) ::close(dataFile_);
}

void SqliteStorage::Throw(const std::string& what) const {
    throw StorageError("sqlite " + path_ + ": " + what + ": " +
                       (db_ ? sqlite3_errmsg(db_.get()) : "out of memory"));
}

void SqliteStorage::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw StorageError("sqlite " + path_ + ": " + text);
    }
}

SqliteStorage::Statement& SqliteStorage::Prepared(Statement& slot, const char* sql) {
    if (!slot) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK)
            Throw("prepare");
        slot.reset(raw);
    }
    return slot;
}

void SqliteStorage::Migrate() {
    Execute("BEGIN IMMEDIATE");
    try {
        Statement version;
        const int applied = [&] {
            Prepared(version, "PRAGMA user_version");
            ResetOnExit reset(version.get());
            return sqlite3_step(version.get()) == SQLITE_ROW ? sqlite3_column_int(version.get(), 0) : 0;
        }();
        for (std::size_t step = static_cast<std::size_t>(applied); step < kMigrations.size(); ++step)
            Execute(kMigrations[step]);
        if (static_cast<std::size_t>(applied) < kMigrations.size())
            Execute(("PRAGMA user_version=" + std::to_string(kMigrations.size())).c_str());
        Execute("COMMIT");
    } catch (...) {
        Rollback();
        throw;
    }
}

void SqliteStorage::Begin() {
    writing_.lock();
    ranked_.clear();
    changed_ = false;
    try {
        Execute("BEGIN IMMEDIATE");
        NoticeOtherWriters();
    } catch (...) {
        Rollback();
        throw;
    }
}

void SqliteStorage::NoticeOtherWriters() {
    // data_version changes for a connection only when another connection has committed; this one
    // holds the write lock, so nothing else commits until its own transaction ends.
    const std::uint64_t version = DataVersion();
    if (seenVersion_ && *seenVersion_ != version) {
        std::lock_guard lock(share_->rankingsMutex);
        share_->stale = true;
    }
    seenVersion_ = version;
}

void SqliteStorage::Commit() {
    Execute("COMMIT");  // a failed commit stays open for Rollback, which ends the turn
    if (changed_) {
        std::lock_guard lock(share_->rankingsMutex);
        // Before the first read of the orders nothing is kept: that read will see this commit.
        if (share_->loaded)
            for (const Rankings::Player& player : ranked_) share_->rankings.Set(player);
        if (share_->loading)
            share_->sinceLoad.insert(share_->sinceLoad.end(), ranked_.begin(), ranked_.end());
    }
    ranked_.clear();
    changed_ = false;
    writing_.unlock();
    if (deferSyncs_ && logFile_.load(std::memory_order_relaxed) < 0) {
        // The log exists from the first commit on, and stays while this connection is open.
        const int file = ::open((path_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            throw StorageError("sqlite " + path_ +
                               ": cannot open the log to sync it: " + std::strerror(errno));
        logFile_.store(file, std::memory_order_release);
    }
}

bool SqliteStorage::DeferSyncs() {
    // SQLite still asks to sync the log at each commit (synchronous=FULL), which is when the file
    // layer writes out the commit's gathered pages; the layer leaves the sync itself to
    // SyncCommits. Any read opens the log.
    Execute("SELECT count(*) FROM sqlite_master");
    deferSyncs_ = DeferLogSyncs(db_.get());
    return deferSyncs_;
}

void SqliteStorage::SyncCommits() {
    if (logFile_.load(std::memory_order_acquire) < 0) return;  // nothing committed yet
    // Several threads may sync at once, each through a descriptor of its own: a write-back error
    // is reported once per descriptor, so a sync running beside the one that met it still sees it.
    int file = -1;
    {
        std::lock_guard lock(syncFilesMutex_);
        if (!idleSyncFiles_.empty()) {
            file = idleSyncFiles_.back();
            idleSyncFiles_.pop_back();
        }
    }
    if (file < 0) {
        file = ::open((path_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            throw StorageError("sqlite " + path_ + ": cannot open the log to sync it: " + std::strerror(errno));
        std::lock_guard lock(syncFilesMutex_);
        syncFiles_.push_back(file);
    }
    struct GiveBack {
        SqliteStorage& self;
        int file;
        ~GiveBack() {
            std::lock_guard lock(self.syncFilesMutex_);
            self.idleSyncFiles_.push_back(file);
        }
    } giveBack{*this, file};
    // The log file this connection writes is the one opened: SQLite removes it only when the
    // last connection closes. Were it ever another, syncing this one would prove nothing.
    struct stat opened {};
    struct stat named {};
    struct stat written {};
    if (::fstat(file, &opened) != 0 || ::stat((path_ + "-wal").c_str(), &named) != 0 ||
        ::fstat(logFile_.load(std::memory_order_acquire), &written) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev || opened.st_ino != written.st_ino || opened.st_dev != written.st_dev)
        throw StorageError("sqlite " + path_ + ": the log file was replaced under the server");
    if (syncFailed_.load(std::memory_order_acquire))
        throw StorageError("sqlite " + path_ + ": an earlier sync of the log failed");
    if (::fdatasync(file) != 0) {
        syncFailed_.store(true, std::memory_order_release);
        throw StorageError("sqlite " + path_ + ": cannot sync the log: " + std::strerror(errno));
    }
    // A sync beside the one that failed may have run on a descriptor opened after the failure
    // was reported, which the failure no longer reaches: it proves nothing either.
    if (syncFailed_.load(std::memory_order_acquire))
        throw StorageError("sqlite " + path_ + ": a sync of the log beside this one failed");
}
void SqliteStorage::Rollback() noexcept {
    ranked_.clear();
    changed_ = false;
    if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (writing_.owns_lock()) writing_.unlock();
}

std::optional<PlayerRecord> SqliteStorage::FindPlayer(std::string_view id) {
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE id = ?1";
    sqlite3_stmt* s = Prepared(find_, sql.c_str()).get();
    ResetOnExit reset(s);
    BindText(s, 1, id);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) Throw("find player");
    PlayerRecord p;
    p.id = Text(s, 0);
    p.name = Text(s, 1);
    p.avatar = Text(s, 2);
    p.country = Text(s, 3);
    p.score = sqlite3_column_int64(s, 4);
    p.scoreAt = sqlite3_column_int64(s, 5);
    p.wins = sqlite3_column_int64(s, 6);
    p.losses = sqlite3_column_int64(s, 7);
    p.fails = sqlite3_column_int64(s, 8);
    p.keySalt = Text(s, 9);
    p.keyHash = Text(s, 10);
    return p;
}

bool SqliteStorage::InsertPlayer(const PlayerRecord& player) {
    static const std::string sql =
        std::string("INSERT INTO players (") + kPlayerColumns +
        ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) ON CONFLICT (id) DO NOTHING";
    sqlite3_stmt* s = Prepared(insert_, sql.c_str()).get();
    ResetOnExit reset(s);
    BindPlayer(s, player);
    if (sqlite3_step(s) != SQLITE_DONE) Throw("insert player");
    if (sqlite3_changes(db_.get()) != 1) return false;
    ranked_.push_back(
        {sqlite3_last_insert_rowid(db_.get()), player.country, player.score, player.scoreAt, player.wins});
    changed_ = true;
    return true;
}

void SqliteStorage::UpdatePlayer(const PlayerRecord& before, const PlayerRecord& after) {
    // SQLite rewrites every index whose columns an UPDATE names: when no ranked column changes, an
    // update that names none of them leaves both indexes untouched.
    const bool ranked = before.country != after.country || before.score != after.score ||
                        before.scoreAt != after.scoreAt || before.wins != after.wins;
    sqlite3_stmt* s =
        ranked
            ? Prepared(update_,
                       "UPDATE players SET name = ?2, avatar = ?3, country = ?4, score = ?5, score_at = ?6, "
                       "wins = ?7, losses = ?8, fails = ?9, key_salt = ?10, key_hash = ?11 WHERE id = ?1 "
                       "RETURNING seq")
                  .get()
            : Prepared(updateDetails_,
                       "UPDATE players SET name = ?2, avatar = ?3, losses = ?8, fails = ?9, key_salt = ?10, "
                       "key_hash = ?11 WHERE id = ?1")
                  .get();
    ResetOnExit reset(s);
    BindPlayer(s, after);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        ranked_.push_back(
            {sqlite3_column_int64(s, 0), after.country, after.score, after.scoreAt, after.wins});
        rc = sqlite3_step(s);
    }
    if (rc != SQLITE_DONE) Throw("update player");
    changed_ = true;
}

void SqliteStorage::LoadRankings() {
    {
        std::lock_guard lock(share_->rankingsMutex);
        share_->loading = true;
        share_->stale = false;
        share_->sinceLoad.clear();
    }
    // Read outside the lock, so commits go on meanwhile; what they change is applied again on top,
    // in commit order, which leaves every player as the last commit wrote it.
    Rankings fresh;
    try {
        sqlite3_stmt* s = Prepared(scan_, "SELECT seq, country, score, score_at, wins FROM players").get();
        Execute("BEGIN");
        ResetOnExit reset(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            fresh.Set({sqlite3_column_int64(s, 0), Text(s, 1), sqlite3_column_int64(s, 2),
                       sqlite3_column_int64(s, 3), sqlite3_column_int64(s, 4)});
        if (rc != SQLITE_DONE) Throw("read the players' orders");
        Execute("COMMIT");
    } catch (...) {
        Rollback();
        std::lock_guard lock(share_->rankingsMutex);
        share_->loading = false;
        share_->stale = share_->stale || share_->loaded;
        throw;
    }
    std::lock_guard lock(share_->rankingsMutex);
    for (const Rankings::Player& player : share_->sinceLoad) fresh.Set(player);
    share_->sinceLoad.clear();
    share_->rankings = std::move(fresh);
    share_->loaded = true;
    share_->loading = false;
}

TopLists SqliteStorage::ReadTopLists(int limit) {
    std::lock_guard reading(share_->reading);
    Rankings::Top top;
    for (;;) {
        {
            std::lock_guard lock(share_->rankingsMutex);
            if (share_->loaded && !share_->stale) {
                top = share_->rankings.First(static_cast<std::size_t>(std::max(limit, 0)));
                break;
            }
        }
        LoadRankings();
    }
    // The names and avatars of the players shown, by row number, in one snapshot. A row the orders
    // name is committed, so it is there (unless another program removed it: then it is left out).
    TopLists lists;
    sqlite3_stmt* s = Prepared(shown_, "SELECT name, avatar FROM players WHERE seq = ?1").get();
    const auto read = [&](const std::vector<Rankings::Place>& places) {
        std::vector<RankEntry> entries;
        entries.reserve(places.size());
        for (const Rankings::Place& place : places) {
            ResetOnExit reset(s);
            sqlite3_bind_int64(s, 1, place.seq);
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                entries.push_back({Text(s, 0), Text(s, 1), place.value, place.at, place.seq});
            } else if (rc != SQLITE_DONE) {
                Throw("read ranking");
            }
        }
        return entries;
    };
    Execute("BEGIN");
    try {
        lists.wins = read(top.wins);
        for (const auto& [code, places] : top.countries) lists.countries[code] = read(places);
        Execute("COMMIT");
    } catch (...) {
        Rollback();
        throw;
    }
    return lists;
}

std::uint64_t SqliteStorage::DataVersion() {
    sqlite3_stmt* s = Prepared(dataVersion_, "PRAGMA data_version").get();
    ResetOnExit reset(s);
    if (sqlite3_step(s) != SQLITE_ROW) Throw("data version");
    return static_cast<std::uint64_t>(sqlite3_column_int64(s, 0));
}

void SqliteStorage::Maintain() {
    std::lock_guard connection(upkeep_);
    // PASSIVE never waits for the writer or readers: the copying runs beside commits, again while
    // the writer has added more than a little during the last pass.
    int logFrames = 0;
    int copied = 0;
    bool closeEnough = false;
    for (int pass = 0; pass < 8 && !closeEnough; ++pass) {
        if (sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) !=
                SQLITE_OK ||
            logFrames < restartLogFrames_)
            return;
        closeEnough = logFrames - copied <= kFinalStepFrames;
    }
    // The writer waits for the last step: only offer it when little is left to copy (a busy writer
    // may keep ahead of the copying for a while; the next round tries again).
    if (!closeEnough) return;
    // The last step also syncs the database file, which holds everything copied since the log last
    // started over (SQLite syncs it only when a checkpoint copies the whole log): sync most of that
    // here, while the writer goes on, so that the sync in the last step is small.
    if (dataFile_ < 0) dataFile_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (dataFile_ >= 0) ::fdatasync(dataFile_);
    if (sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) ==
            SQLITE_OK &&
        logFrames - copied <= kFinalStepFrames)
        restartDue_ = true;
}

void SqliteStorage::MaintainBetweenWrites() {
    if (!restartDue_.load(std::memory_order_relaxed)) return;
    // Copying more would hold up the writer: a pass running now leaves this for the next gap.
    std::unique_lock connection(upkeep_, std::try_to_lock);
    if (!connection.owns_lock()) return;
    restartDue_ = false;
    // Between two write transactions and with no ranking read running, RESTART copies the last
    // frames and makes the next commit write the log from its start again. Never wait for that
    // moment: when a read is running, the next round tries again.
    std::lock_guard turn(share_->mutex);
    std::unique_lock reading(share_->reading, std::try_to_lock);
    if (!reading.owns_lock()) return;
    sqlite3_busy_timeout(db_.get(), 0);
    sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
}

}  // namespace fl::server
