// Lazily opened process-wide store; the game thread is its only user.
#include "engine/prefs/PlayerPrefs.h"

#include <memory>

#include "engine/platform/DataFolder.h"

namespace fl {
namespace {

// Handed out by reference so callers can fill or reset the one shared pointer; it is null until
// Open or Store sets it.
std::unique_ptr<PrefStore>& Current() {
    static std::unique_ptr<PrefStore> store;
    return store;
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& file) {
    Current().reset();  // close the old file before opening the new one (they may be the same)
    Current() = std::make_unique<PrefStore>(file);
}

void PlayerPrefs::Close() {
    Current().reset();
}

// Even a read such as HasKey opens the default file when no store is set, also after CloseAtExit.
// The reference dangles once Open, Close or CloseAtExit destroys the store.
PrefStore& PlayerPrefs::Store() {
    if (!Current()) Current() = std::make_unique<PrefStore>(DataFolder::Path() / kFileName);
    return *Current();
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
    return Store().GetString(key, fallback);
}
int PlayerPrefs::GetInt(std::string_view key, int fallback) {
    return Store().GetInt(key, fallback);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
bool PlayerPrefs::Save() {
    return Store().Save();
}

void PlayerPrefs::SavePending() {
    // Tests Current() instead of calling Store(), which would open the file just to find nothing
    // pending.
    if (Current()) Current()->SavePending();
}

bool PlayerPrefs::CloseAtExit(std::chrono::milliseconds lockWait) {
    if (!Current()) return true;
    // The result must be taken before the reset destroys the store, which happens even if saving
    // failed.
    const bool saved = Current()->SaveAtExit(lockWait);
    Current().reset();
    return saved;
}

}  // namespace fl
