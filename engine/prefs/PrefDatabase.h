// The SQLite side of the preference store: opening (and judging) the file, reading every entry,
// committing a batch of changes as one transaction. Only PrefStore uses it.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace fl {

// A stored value: a string entry or a 32-bit integer entry.
using PrefValue = std::variant<std::string, int>;
using PrefEntries = std::map<std::string, PrefValue, std::less<>>;
// Changes waiting for Save: a value to store, or std::nullopt to delete the key.
using PrefChanges = std::map<std::string, std::optional<PrefValue>, std::less<>>;

class PrefDatabase {
  public:
    // How hard a commit works to survive a power cut (see PrefStore).
    enum class Durability { Full, Normal };

    enum class OpenStatus {
        Ok,
        ReadOnly,     // a good store that this process may only read (folder or file not writable)
        Damaged,      // not a database, corrupt, or not ours: the file should be moved aside
        Unavailable,  // cannot be used right now (locked, no space, no folder): leave it alone
    };

    struct OpenResult {
        OpenStatus status = OpenStatus::Unavailable;
        std::unique_ptr<PrefDatabase> database;  // set when status is Ok
        PrefEntries entries;                     // every entry of the file when status is Ok or ReadOnly
        std::string error;                       // what went wrong otherwise (for ReadOnly: why not writable)
    };

    // Opens or creates `file`, switches it to write-ahead logging, checks it and reads every entry.
    // When it cannot be opened for writing but can be read (a read-only folder or file, a log left by
    // a killed process in a folder that cannot be written), its entries are read without changing
    // anything beside it and ReadOnly is returned.
    static OpenResult Open(const std::filesystem::path& file, Durability durability);

    PrefDatabase(const PrefDatabase&) = delete;
    PrefDatabase& operator=(const PrefDatabase&) = delete;

    enum class CommitStatus {
        Committed,
        Locked,  // another connection holds the write lock: nothing written, try again later
        Failed,
    };
    // Writes every change in one transaction and commits it, waiting at most `lockWait` for another
    // connection's write lock. On failure nothing is changed in the file and `error` says why.
    CommitStatus Commit(const PrefChanges& changes, std::chrono::milliseconds lockWait, std::string& error);

  private:
    struct Closer {
        void operator()(sqlite3* handle) const;
    };
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

    PrefDatabase() = default;
    // Opens `file` with the SQLite open flags and, unless `readOnly`, sets it up for writing; then reads
    // every entry.
    static int OpenWith(const std::filesystem::path& file, bool readOnly, Durability durability,
                        std::unique_ptr<PrefDatabase>& database, PrefEntries& entries, std::string& error);
    // Reads `file` without writing anything beside it: directly, or from a private copy of the file and
    // its log when SQLite cannot read it in place.
    static int ReadWithoutWriting(const std::filesystem::path& file, PrefEntries& entries,
                                  std::string& error);
    int Setup(Durability durability, std::string& error);
    int CheckReadOnly(std::string& error);
    int QuickCheck(std::string& error);
    int EnsureSchema(std::string& error);
    int ReadAll(PrefEntries& entries, std::string& error);
    int Apply(const std::string& key, const std::optional<PrefValue>& value);
    int Exec(const char* sql, std::string& error);
    int PrepareStatement(const char* sql, Statement& statement, std::string& error);
    // Runs a one-row, one-column query and hands back its text.
    int QueryText(const char* sql, std::string& text, std::string& error);

    // Declared first so it is destroyed last, after the statements that belong to it.
    std::unique_ptr<sqlite3, Closer> db;
    Statement upsert;
    Statement remove;
    bool emptyFile = false;  // read-only: a file with no store in it yet
};

}  // namespace fl
