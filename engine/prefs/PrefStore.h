// One preference file: string and integer entries in one key space, read into memory when the file is
// opened; changes stay pending until Save, which writes them all in one committed SQLite transaction.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/PrefDatabase.h"

namespace fl {

// Durability: the file is in write-ahead-log mode with synchronous=FULL, so the log is synced at every
// commit and a Save that returned true survives a crash of the game and a power cut alike (NORMAL would
// only survive a crash). A file that cannot be read as a preference store (not a database, corrupt,
// truncated, another program's database) is renamed to "<name>.damaged-<date>-<time>" beside the
// original, with its log, reported once on stderr, and the store starts empty.
//
// Key space: a key holds either a string or an integer. Setting one kind replaces an entry of the other
// kind; a getter of the other kind reads it as absent and returns its fallback (GetInt on a string
// entry does not parse the text), while HasKey is true for both.
class PrefStore {
  public:
    using Durability = PrefDatabase::Durability;

    explicit PrefStore(std::filesystem::path file, Durability durability = Durability::Full);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    bool HasKey(std::string_view key) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);

    // Commits every pending change in one transaction. Returns false (changes stay pending for the next
    // Save, the first failure in a row is reported on stderr) when the file cannot be written.
    bool Save();

    const std::filesystem::path& File() const { return file; }
    // Where a damaged file was moved when this store opened; empty when nothing was moved.
    const std::filesystem::path& MovedAsideTo() const { return movedAside; }
    // False when no file could be opened at all: entries then live for this process only.
    bool IsPersistent() const { return database != nullptr; }
    std::size_t PendingChanges() const { return pending.size(); }

  private:
    void OpenFile(Durability durability);
    void MoveDamagedAside(const std::string& reason);

    std::filesystem::path file;
    std::filesystem::path movedAside;
    std::unique_ptr<PrefDatabase> database;
    PrefEntries entries;
    PrefChanges pending;
    bool failureReported = false;
};

}  // namespace fl
