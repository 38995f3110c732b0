// The SQLite side of the preference store: opening (and judging) the file, reading every entry,
// committing a batch of changes as one transaction. Only PrefStore uses it.
#pragma once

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
        Damaged,      // not a database, corrupt, or not ours: the file should be moved aside
        Unavailable,  // cannot be used right now (locked, read-only, no space): leave it alone
    };

    struct OpenResult {
        OpenStatus status = OpenStatus::Unavailable;
        std::unique_ptr<PrefDatabase> database;  // set when status is Ok
        PrefEntries entries;                     // every entry of the file when status is Ok
        std::string error;                       // what went wrong otherwise
    };

    // Opens or creates `file`, switches it to write-ahead logging, checks it and reads every entry.
    static OpenResult Open(const std::filesystem::path& file, Durability durability);

    PrefDatabase(const PrefDatabase&) = delete;
    PrefDatabase& operator=(const PrefDatabase&) = delete;

    // Writes every change in one transaction and commits it. On failure nothing is changed in the file,
    // `error` says why and false is returned.
    bool Commit(const PrefChanges& changes, std::string& error);

  private:
    struct Closer {
        void operator()(sqlite3* handle) const;
    };
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

    PrefDatabase() = default;
    int Setup(Durability durability, std::string& error);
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
};

}  // namespace fl
