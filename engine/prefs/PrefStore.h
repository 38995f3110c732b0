// One preference file: string and integer entries in one key space, read into memory when the file is
// opened; changes stay pending until Save, which writes them all in one committed SQLite transaction.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefDatabase.h"

namespace fl {

// Durability: the file is in write-ahead-log mode with synchronous=FULL, so the log is synced at every
// commit and a Save that returned true survives a crash of the game and a power cut alike (NORMAL would
// only survive a crash). A file that cannot be read as a preference store (not a database, corrupt,
// truncated, another program's database) is renamed to "<name>.damaged-<date>-<time>" beside the
// original, with its log, reported once on stderr, and the store starts empty.
//
// Other programs: while another program holds the file's write lock (a backup tool, a viewer), a Save
// waits a few milliseconds at most, keeps its changes pending and says so once on stderr; SavePending
// (the main loop calls it every frame) tries them again without waiting, and SaveAtExit waits longer.
// A file that may only be read (a read-only folder or file) is read all the same; this is said once on
// stderr, and changes then live for this process only.
//
// Key space: a key holds either a string or an integer. Setting one kind replaces an entry of the other
// kind; a getter of the other kind reads it as absent and returns its fallback (GetInt on a string
// entry does not parse the text), while HasKey is true for both.
class PrefStore {
  public:
    using Durability = PrefDatabase::Durability;

    // How long a Save waits for another program's write lock before it leaves its changes pending.
    static constexpr std::chrono::milliseconds kSaveLockWait{5};

    explicit PrefStore(std::filesystem::path file, Durability durability = Durability::Full);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    bool HasKey(std::string_view key) const;
    // Every key, in order.
    std::vector<std::string> Keys() const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);

    // Commits every pending change in one transaction. Returns false (changes stay pending, the first
    // failure in a row is reported on stderr) when the file cannot be written now; a later Save or
    // SavePending writes them with whatever changed since.
    bool Save();
    // Tries again what a Save could not write: at once when another program held the lock (without
    // waiting for it), every second after other failures. Does nothing when no Save failed.
    void SavePending();
    // At exit: writes every pending change, waiting at most `lockWait` for another program's lock.
    // What still cannot be written is reported on stderr and false returned. A store that was never
    // writable (read-only, or no file at all) returns true: that was said when it opened.
    bool SaveAtExit(std::chrono::milliseconds lockWait);

    // Renames the file aside as "<name>.kept-<date>-<time>" (with its log) and starts an empty store in
    // its place; stderr says `why` and where the old file is. When it cannot be moved it is left
    // untouched and this process keeps its entries in memory only. Returns where it went, or empty.
    std::filesystem::path MoveAsideAndStartEmpty(const std::string& why);

    const std::filesystem::path& File() const { return file; }
    // Where a damaged (or set aside) file was moved when this store opened; empty when nothing was moved.
    const std::filesystem::path& MovedAsideTo() const { return movedAside; }
    // False when the file cannot be written: entries then live for this process only.
    bool IsPersistent() const { return database != nullptr; }
    // The file's entries were read but it cannot be written.
    bool IsReadOnly() const { return readOnly; }
    // Changes are pending because another program holds the file's write lock.
    bool WaitingForLock() const { return waitingForLock; }
    std::size_t PendingChanges() const { return pending.size(); }

  private:
    void OpenFile();
    void MoveDamagedAside(const std::string& reason);
    // Renames the file and its log aside; the new path, or empty with `error`.
    std::filesystem::path MoveFileAside(std::string_view tag, std::string& error);
    // One commit attempt; false leaves the changes pending and `error` filled.
    bool Commit(std::chrono::milliseconds lockWait, std::string& error);

    std::filesystem::path file;
    Durability durability;
    std::filesystem::path movedAside;
    std::unique_ptr<PrefDatabase> database;
    PrefEntries entries;
    PrefChanges pending;
    bool readOnly = false;
    bool failureReported = false;
    bool retryDue = false;  // a Save failed: SavePending tries again
    bool waitingForLock = false;
    std::chrono::steady_clock::time_point lastAttempt{};
};

}  // namespace fl
