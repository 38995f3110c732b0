// The process-wide preference store the game reads and writes, like a typical engine's player prefs.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"

namespace fl {

// Forwards to one PrefStore. It opens "preferences.sqlite" in the data folder on first use unless
// Open chose another file. Semantics (key space, durability, damaged files) are PrefStore's.
class PlayerPrefs {
  public:
    // Uses `file` from now on; the store in use before is closed, its unsaved changes dropped.
    static void Open(const std::filesystem::path& file);
    // Closes the store (unsaved changes are dropped); the next use opens the data folder's file again.
    static void Close();
    static PrefStore& Store();

    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static int GetInt(std::string_view key, int fallback = 0);
    static bool HasKey(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static bool Save();

    // The main loop's share: every frame, changes a Save could not write are tried again (nothing
    // happens when no store is open or nothing failed).
    static void SavePending();
    // At exit: writes what is still pending (waiting at most `lockWait` for another program's lock)
    // and closes the store. False when changes could not be written; stderr has said which.
    static bool CloseAtExit(std::chrono::milliseconds lockWait = kExitLockWait);
    static constexpr std::chrono::milliseconds kExitLockWait{2000};

    static constexpr std::string_view kFileName = "preferences.sqlite";
};

}  // namespace fl
