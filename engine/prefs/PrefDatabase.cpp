// SQLite access for the preference store. Every statement is prepared once with bound parameters;
// keys and values never become part of SQL text.
#include "engine/prefs/PrefDatabase.h"

#include <sqlite3.h>

#include <stdlib.h>

#include <cstdint>
#include <limits>
#include <system_error>

namespace fl {
namespace {

// "FLPR" in the header's application id marks the file as a Ferrolane preference store.
constexpr int kApplicationId = 0x464C5052;

PrefDatabase::OpenStatus Classify(int rc, bool fileExisted) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return PrefDatabase::OpenStatus::Damaged;
        case SQLITE_IOERR:
            // A short or failed read means the file itself is bad; other I/O errors may pass.
            return rc == SQLITE_IOERR_SHORT_READ || rc == SQLITE_IOERR_READ
                       ? PrefDatabase::OpenStatus::Damaged
                       : PrefDatabase::OpenStatus::Unavailable;
        case SQLITE_CANTOPEN:
            // Something is in the way (a folder, an unreadable file): move it aside.
            return fileExisted ? PrefDatabase::OpenStatus::Damaged : PrefDatabase::OpenStatus::Unavailable;
        default:
            return PrefDatabase::OpenStatus::Unavailable;
    }
}

}  // namespace

void PrefDatabase::Closer::operator()(sqlite3* handle) const {
    sqlite3_close_v2(handle);
}
void PrefDatabase::Finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PrefDatabase::OpenResult PrefDatabase::Open(const std::filesystem::path& file, Durability durability) {
    OpenResult result;
    std::error_code ec;
    const bool existed = std::filesystem::exists(file, ec);
    std::unique_ptr<PrefDatabase> database;
    const int rc = OpenWith(file, false, durability, database, result.entries, result.error);
    if (rc == SQLITE_OK) {
        // SQLite opens a file it may not write for reading only, without saying so.
        if (sqlite3_db_readonly(database->db.get(), "main") == 1) {
            result.status = OpenStatus::ReadOnly;
            result.error = "the file cannot be written";
            return result;
        }
        result.status = OpenStatus::Ok;
        result.database = std::move(database);
        return result;
    }
    database.reset();
    // Not writable is not damaged: a store that can still be read keeps the player's progress visible.
    if (existed && std::filesystem::is_regular_file(file, ec)) {
        PrefEntries entries;
        std::string readError;
        if (ReadWithoutWriting(file, entries, readError) == SQLITE_OK) {
            result.status = OpenStatus::ReadOnly;
            result.entries = std::move(entries);
            return result;  // `error` still says why it cannot be written
        }
    }
    result.status = Classify(rc, existed);
    result.entries.clear();
    return result;
}

int PrefDatabase::OpenWith(const std::filesystem::path& file, bool readOnly, Durability durability,
                           std::unique_ptr<PrefDatabase>& database, PrefEntries& entries,
                           std::string& error) {
    database.reset(new PrefDatabase());
    sqlite3* handle = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
    database->db.reset(handle);  // a handle is returned even on failure and must be closed
    if (rc != SQLITE_OK) {
        error = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        return rc;
    }
    sqlite3_extended_result_codes(handle, 1);
    rc = readOnly ? database->CheckReadOnly(error) : database->Setup(durability, error);
    if (rc == SQLITE_OK && !database->emptyFile) rc = database->ReadAll(entries, error);
    if (rc != SQLITE_OK) entries.clear();
    return rc;
}

int PrefDatabase::ReadWithoutWriting(const std::filesystem::path& file, PrefEntries& entries,
                                     std::string& error) {
    std::unique_ptr<PrefDatabase> database;
    int rc = OpenWith(file, true, Durability::Normal, database, entries, error);
    database.reset();
    const int kind = rc & 0xff;
    if (rc == SQLITE_OK || kind == SQLITE_CORRUPT || kind == SQLITE_NOTADB) return rc;
    // SQLite reads a logged file in place only when it may make the log's index beside it. A copy of
    // the file and its log in a private folder reads the same entries and leaves the original alone.
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-read-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return rc;
    const std::filesystem::path folder = pattern;
    const std::filesystem::path copy = folder / file.filename();
    std::filesystem::path log = file;
    log += "-wal";
    std::filesystem::path logCopy = copy;
    logCopy += "-wal";
    std::error_code ec;
    if (std::filesystem::copy_file(file, copy, ec) &&
        (!std::filesystem::exists(log, ec) || std::filesystem::copy_file(log, logCopy, ec))) {
        rc = OpenWith(copy, false, Durability::Normal, database, entries, error);
        database.reset();
    } else if (ec) {
        error = "cannot copy the file to read it: " + ec.message();
    }
    std::filesystem::remove_all(folder, ec);
    return rc;
}

int PrefDatabase::Setup(Durability durability, std::string& error) {
    // Opening reads; only a brand-new file or a log to recover needs the write lock, which another
    // program may hold for a moment. Commits say themselves how long they wait.
    sqlite3_busy_timeout(db.get(), 2000);
    std::string text;
    int rc = QueryText("PRAGMA journal_mode=WAL", text, error);
    if (rc != SQLITE_OK) return rc;
    if (text != "wal") {
        error = "cannot switch to write-ahead logging (journal mode " + text + ")";
        return SQLITE_CANTOPEN;
    }
    // FULL syncs the log at every commit: a committed Save survives a power cut, not only a crash.
    rc =
        Exec(durability == Durability::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", error);
    if (rc != SQLITE_OK) return rc;
    if ((rc = QuickCheck(error)) != SQLITE_OK) return rc;
    if ((rc = EnsureSchema(error)) != SQLITE_OK) return rc;
    rc = PrepareStatement(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        upsert, error);
    if (rc == SQLITE_OK) rc = PrepareStatement("DELETE FROM prefs WHERE key = ?1", remove, error);
    // A prefs table without the expected columns is not ours either.
    return (rc & 0xff) == SQLITE_ERROR ? SQLITE_NOTADB : rc;
}

int PrefDatabase::CheckReadOnly(std::string& error) {
    sqlite3_busy_timeout(db.get(), 2000);
    int rc = QuickCheck(error);
    if (rc != SQLITE_OK) return rc;
    std::string text;
    if ((rc = QueryText("PRAGMA application_id", text, error)) != SQLITE_OK) return rc;
    if (text == std::to_string(kApplicationId)) return SQLITE_OK;
    if ((rc = QueryText("SELECT count(*) FROM sqlite_schema", text, error)) != SQLITE_OK) return rc;
    if (text != "0") {
        error = "the file is a database of another program";
        return SQLITE_NOTADB;
    }
    emptyFile = true;  // would have become a store had it been writable: it holds nothing yet
    return SQLITE_OK;
}

int PrefDatabase::QuickCheck(std::string& error) {
    std::string text;
    const int rc = QueryText("PRAGMA quick_check", text, error);
    if (rc != SQLITE_OK) return rc;
    if (text == "ok") return SQLITE_OK;
    // The check lists every problem found, one per line; the first ones say enough.
    for (char& c : text) c = c == '\n' ? ' ' : c;
    error = "integrity check failed: " + (text.size() > 160 ? text.substr(0, 160) + "..." : text);
    return SQLITE_CORRUPT;
}

int PrefDatabase::EnsureSchema(std::string& error) {
    std::string text;
    int rc = QueryText("PRAGMA application_id", text, error);
    if (rc != SQLITE_OK || text == std::to_string(kApplicationId)) return rc;
    // Not marked as ours: only a brand-new, empty file may become a preference store.
    if ((rc = QueryText("SELECT count(*) FROM sqlite_schema", text, error)) != SQLITE_OK) return rc;
    if (text != "0") {
        error = "the file is a database of another program";
        return SQLITE_NOTADB;
    }
    const std::string create =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) + ";COMMIT;";
    rc = Exec(create.c_str(), error);
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db.get()) == 0) {
        std::string ignored;
        Exec("ROLLBACK", ignored);
    }
    return rc;
}

int PrefDatabase::ReadAll(PrefEntries& entries, std::string& error) {
    Statement select;
    int rc = PrepareStatement("SELECT key, value FROM prefs", select, error);
    if ((rc & 0xff) == SQLITE_ERROR) return SQLITE_NOTADB;
    while (rc == SQLITE_OK && (rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        std::string key(keyText != nullptr ? keyText : "", sqlite3_column_bytes(select.get(), 0));
        // Rows this store never writes (other types, integers beyond 32 bits) are left out.
        if (sqlite3_column_type(select.get(), 1) == SQLITE_INTEGER) {
            const sqlite3_int64 number = sqlite3_column_int64(select.get(), 1);
            if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
                entries.emplace(std::move(key), static_cast<int>(number));
        } else if (sqlite3_column_type(select.get(), 1) == SQLITE_TEXT) {
            const auto* valueText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
            entries.emplace(std::move(key), std::string(valueText != nullptr ? valueText : "",
                                                        sqlite3_column_bytes(select.get(), 1)));
        }
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE) return SQLITE_OK;
    error = sqlite3_errmsg(db.get());
    return rc;
}

PrefDatabase::CommitStatus PrefDatabase::Commit(const PrefChanges& changes,
                                                std::chrono::milliseconds lockWait, std::string& error) {
    // No wait at all removes the busy handler: a held lock then fails at once.
    sqlite3_busy_timeout(db.get(), static_cast<int>(lockWait.count()));
    int rc = Exec("BEGIN IMMEDIATE", error);
    for (auto it = changes.begin(); rc == SQLITE_OK && it != changes.end(); ++it) {
        rc = Apply(it->first, it->second);
        if (rc != SQLITE_OK) error = sqlite3_errmsg(db.get());
    }
    if (rc == SQLITE_OK) rc = Exec("COMMIT", error);
    if (rc == SQLITE_OK) return CommitStatus::Committed;
    if (sqlite3_get_autocommit(db.get()) == 0) {
        std::string ignored;
        Exec("ROLLBACK", ignored);
    }
    const int kind = rc & 0xff;
    return kind == SQLITE_BUSY || kind == SQLITE_LOCKED ? CommitStatus::Locked : CommitStatus::Failed;
}

int PrefDatabase::Apply(const std::string& key, const std::optional<PrefValue>& value) {
    sqlite3_stmt* statement = value ? upsert.get() : remove.get();
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        if (const auto* text = std::get_if<std::string>(&*value)) {
            sqlite3_bind_text(statement, 2, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int(statement, 2, std::get<int>(*value));
        }
    }
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PrefDatabase::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) error = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db.get());
}

int PrefDatabase::PrepareStatement(const char* sql, Statement& statement, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db.get());
    return rc;
}

int PrefDatabase::QueryText(const char* sql, std::string& text, std::string& error) {
    Statement statement;
    int rc = PrepareStatement(sql, statement, error);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        text = value != nullptr ? value : "";
        return SQLITE_OK;
    }
    if (rc == SQLITE_DONE) {
        text.clear();
        return SQLITE_OK;
    }
    error = sqlite3_errmsg(db.get());
    return sqlite3_extended_errcode(db.get());
}

}  // namespace fl
