// A second connection to a preference file holding its write lock, as a backup tool or a viewer
// would, until it is released or dropped.
#pragma once

#include <sqlite3.h>

#include <filesystem>

namespace fl::test {

class StoreLockHolder {
  public:
    explicit StoreLockHolder(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
        sqlite3_busy_timeout(db, 10000);  // the store may be committing as the lock is asked for
        locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreLockHolder() {
        Release();
        sqlite3_close_v2(db);
    }
    StoreLockHolder(const StoreLockHolder&) = delete;
    StoreLockHolder& operator=(const StoreLockHolder&) = delete;

    void Release() {
        if (locked) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        locked = false;
    }

    sqlite3* db = nullptr;
    bool locked = false;
};

}  // namespace fl::test
