// The in-memory side of the preference store and the recovery from damaged files.
#include "engine/prefs/PrefStore.h"

#include <iostream>
#include <system_error>
#include <utility>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"

namespace fl {
namespace {

// Holds preferences in memory and writes changes back through a PrefDatabase. Opening fills
// `entries`, which the getters read; setting or deleting a key updates `entries` at once and
// records the change in `pending`. Save, SavePending and SaveAtExit pass `pending` to Commit,
// which empties it only on success. A null `database` means nothing can be written, so all three
// test for it first. A damaged file is renamed aside before a new one is opened in its place.
std::filesystem::path WithSuffix(std::filesystem::path path, const char* suffix) {
    path += suffix;
    return path;
}

}  // namespace

PrefStore::PrefStore(std::filesystem::path path, Durability durability)
    : file(std::move(path)), durability(durability) {
    OpenFile();
}

// Saves nothing: changes still pending are gone unless Save or SaveAtExit wrote them before.
PrefStore::~PrefStore() = default;

// Tries at most twice. After a damaged file is renamed away, the second result passes the same
// checks below, so a second Damaged is treated as unusable. `database` stays null on every way out
// but the last.
void PrefStore::OpenFile() {
    auto opened = PrefDatabase::Open(file, durability);
    if (opened.status == PrefDatabase::OpenStatus::Damaged) {
        MoveDamagedAside(opened.error);
        if (movedAside.empty()) {
            failureReported = true;  // said why, and that nothing of this run is kept
            return;
        }
        opened = PrefDatabase::Open(file, durability);
    }
    if (opened.status == PrefDatabase::OpenStatus::ReadOnly) {
        std::cerr << "ferrolane: preferences " << file << " can only be read (" << opened.error
                  << "); their progress is used, but this run's changes will not be kept\n";
        readOnly = true;
        failureReported = true;
        // The entries are taken but `database` stays null, so getters see the stored values while
        // Save returns false for any change.
        entries = std::move(opened.entries);
        return;
    }
    if (opened.status != PrefDatabase::OpenStatus::Ok) {
        std::cerr << "ferrolane: preferences " << file << " cannot be used (" << opened.error
                  << "); settings and progress of this run will not be kept\n";
        failureReported = true;
        return;
    }
    database = std::move(opened.database);
    entries = std::move(opened.entries);
}

// The main file moves first; if that fails the log is not touched, so the two stay together.
// Errors with the log land in `ec` and are not thrown.
std::filesystem::path PrefStore::MoveFileAside(std::string_view tag, std::string& error) {
    const auto aside = AtomicFile::MoveAside(file, tag, &error);
    if (aside.empty()) return aside;
    // The log belongs to the file: keep it beside the copy, under the name SQLite looks for.
    std::error_code ec;
    const auto wal = WithSuffix(file, "-wal");
    // A log left under the old name would lie beside the new database opened at that path.
    if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, WithSuffix(aside, "-wal"), ec);
    // SQLite rebuilds this index from the log, so it need not be kept.
    std::filesystem::remove(WithSuffix(file, "-shm"), ec);
    return aside;
}

void PrefStore::MoveDamagedAside(const std::string& reason) {
    std::string error;
    movedAside = MoveFileAside("damaged", error);
    if (movedAside.empty()) {
        std::cerr << "ferrolane: preferences " << file << " are damaged (" << reason
                  << ") and cannot be moved aside (" << error
                  << "); they are left untouched, and settings and progress of this run will not be kept\n";
        return;
    }
    std::cerr << "ferrolane: preferences " << file << " were damaged (" << reason << "); kept as "
              << movedAside << ", starting from defaults\n";
}

std::filesystem::path PrefStore::MoveAsideAndStartEmpty(const std::string& why) {
    // Closing first folds the log into the file, so the copy kept aside is whole on its own.
    database.reset();
    entries.clear();
    // Unsaved changes are dropped here: they are neither written to the old file nor carried over
    // to the new one.
    pending.clear();
    retryDue = waitingForLock = false;
    // Used for a read-only store, where no rename is tried; otherwise MoveFileAside gets `error`
    // to fill.
    std::string error = "the folder cannot be written";
    const auto aside = readOnly ? std::filesystem::path() : MoveFileAside("kept", error);
    if (aside.empty()) {
        std::cerr << "ferrolane: preferences " << file << " " << why << ", and cannot be moved aside ("
                  << error << "); they are left untouched, and this run's changes will not be kept\n";
        readOnly = false;
        failureReported = true;
        return {};
    }
    std::cerr << "ferrolane: preferences " << file << " " << why << "; the old progress is kept in " << aside
              << ", starting from defaults\n";
    movedAside.clear();
    readOnly = false;
    failureReported = false;
    OpenFile();
    // Set after OpenFile, which may have stored another path here, so that MovedAsideTo names the
    // file this call moved.
    movedAside = aside;
    return aside;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto it = entries.find(key);
    if (it == entries.end()) return std::string(fallback);
    const auto* text = std::get_if<std::string>(&it->second);
    return text != nullptr ? *text : std::string(fallback);
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
    const auto it = entries.find(key);
    if (it == entries.end()) return fallback;
    const auto* number = std::get_if<int>(&it->second);
    return number != nullptr ? *number : fallback;
}

bool PrefStore::HasKey(std::string_view key) const {
    return entries.find(key) != entries.end();
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    entries.insert_or_assign(std::string(key), std::string(value));
    // One change is held per key and the last wins: setting 1 and then 2 before a Save writes only
    // 2.
    pending.insert_or_assign(std::string(key), PrefValue(std::string(value)));
}

void PrefStore::SetInt(std::string_view key, int value) {
    entries.insert_or_assign(std::string(key), value);
    pending.insert_or_assign(std::string(key), PrefValue(value));
}

void PrefStore::DeleteKey(std::string_view key) {
    if (const auto it = entries.find(key); it != entries.end()) entries.erase(it);
    // An empty optional stands for a deletion. It is recorded even when the key is not in
    // `entries`, and replaces a set of the same key that was still pending.
    pending.insert_or_assign(std::string(key), std::nullopt);
}

std::vector<std::string> PrefStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& [key, value] : entries) keys.push_back(key);
    return keys;
}

// Needs a non-null `database`. The time is taken before the attempt, so SavePending's one-second
// pause counts from its start. `waitingForLock` is renewed with each result and picks both the
// message in Save and the pace of the retries.
bool PrefStore::Commit(std::chrono::milliseconds lockWait, std::string& error) {
    lastAttempt = std::chrono::steady_clock::now();
    const auto status = database->Commit(pending, lockWait, error);
    waitingForLock = status == PrefDatabase::CommitStatus::Locked;
    if (status == PrefDatabase::CommitStatus::Committed) {
        DataFolder::Persist();
        pending.clear();
        // Cleared so that the next failure after a success is reported again.
        failureReported = retryDue = false;
        return true;
    }
    retryDue = true;
    return false;
}

bool PrefStore::Save() {
    if (pending.empty()) return true;
    if (database == nullptr) return false;  // reported when opening failed
    std::string error;
    if (Commit(kSaveLockWait, error)) return true;
    if (!failureReported) {
        if (waitingForLock) {
            std::cerr << "ferrolane: preferences " << file << " are locked by another program (" << error
                      << "); changes are kept and saved as soon as it lets go\n";
        } else {
            std::cerr << "ferrolane: cannot save preferences to " << file << " (" << error
                      << "); changes are kept and saving is tried again\n";
        }
        failureReported = true;
    }
    return false;
}

// Passes a zero lock wait so the caller is not held up, and drops the error text. After a failure
// other than a lock, a call 0.4 s later returns at once and one after 1 s tries again.
void PrefStore::SavePending() {
    if (!retryDue || pending.empty() || database == nullptr) return;
    // Trying a held lock costs next to nothing; a full disk or a failing device is tried less often.
    if (!waitingForLock && std::chrono::steady_clock::now() - lastAttempt < std::chrono::seconds(1)) return;
    std::string error;
    Commit(std::chrono::milliseconds(0), error);
}

bool PrefStore::SaveAtExit(std::chrono::milliseconds lockWait) {
    if (pending.empty() || database == nullptr) return true;
    std::string error;
    if (Commit(lockWait, error)) return true;
    // Reported whatever `failureReported` says, because an earlier message promised another try
    // and now there is none.
    std::cerr << "ferrolane: " << pending.size() << (pending.size() == 1 ? " change" : " changes")
              << " to preferences " << file << " not saved (" << error << "); they are lost\n";
    return false;
}

}  // namespace fl
