// SQLite access for the preference store. Every statement is prepared once with bound parameters;
// keys and values never become part of SQL text.
#include "engine/prefs/PrefDatabase.h"

#include <sqlite3.h>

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
    std::unique_ptr<PrefDatabase> database(new PrefDatabase());
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    database->db.reset(handle);  // a handle is returned even on failure and must be closed
    if (rc != SQLITE_OK) {
        result.error = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    } else {
        sqlite3_extended_result_codes(handle, 1);
        rc = database->Setup(durability, result.error);
        if (rc == SQLITE_OK) rc = database->ReadAll(result.entries, result.error);
    }
    if (rc != SQLITE_OK) {
        result.status = Classify(rc, existed);
        result.entries.clear();
        return result;
    }
    result.status = OpenStatus::Ok;
    result.database = std::move(database);
    return result;
}

int PrefDatabase::Setup(Durability durability, std::string& error) {
    // Another instance of the game may hold the write lock for a moment.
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
    if ((rc = QueryText("PRAGMA quick_check", text, error)) != SQLITE_OK) return rc;
    if (text != "ok") {
        // The check lists every problem found, one per line; the first ones say enough.
        for (char& c : text) c = c == '\n' ? ' ' : c;
        error = "integrity check failed: " + (text.size() > 160 ? text.substr(0, 160) + "..." : text);
        return SQLITE_CORRUPT;
    }
    if ((rc = EnsureSchema(error)) != SQLITE_OK) return rc;
    rc = PrepareStatement(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        upsert, error);
    if (rc == SQLITE_OK) rc = PrepareStatement("DELETE FROM prefs WHERE key = ?1", remove, error);
    // A prefs table without the expected columns is not ours either.
    return (rc & 0xff) == SQLITE_ERROR ? SQLITE_NOTADB : rc;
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

bool PrefDatabase::Commit(const PrefChanges& changes, std::string& error) {
    int rc = Exec("BEGIN IMMEDIATE", error);
    for (auto it = changes.begin(); rc == SQLITE_OK && it != changes.end(); ++it) {
        rc = Apply(it->first, it->second);
        if (rc != SQLITE_OK) error = sqlite3_errmsg(db.get());
    }
    if (rc == SQLITE_OK) rc = Exec("COMMIT", error);
    if (rc == SQLITE_OK) return true;
    if (sqlite3_get_autocommit(db.get()) == 0) {
        std::string ignored;
        Exec("ROLLBACK", ignored);
    }
    return false;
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
