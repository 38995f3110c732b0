// XDG data folder lookup with a command-line override.
#include "engine/platform/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <system_error>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace fl {
namespace {

std::filesystem::path overrideDir;
std::filesystem::path ensuredDir;  // the last folder known to exist, so Path() stays cheap

std::filesystem::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    // No usable HOME (services, some containers): ask the password database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

std::filesystem::path DataFolder::DefaultPath() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "ferrolane";
    }
    if (auto home = HomeDir(); !home.empty()) return home / ".local" / "share" / "ferrolane";
    return std::filesystem::current_path() / "ferrolane-data";
}

void DataFolder::SetDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    overrideDir = dir.empty() ? dir : std::filesystem::absolute(dir, ec);
    if (ec) overrideDir = dir;
}

std::filesystem::path DataFolder::Path() {
    std::filesystem::path dir = overrideDir.empty() ? DefaultPath() : overrideDir;
    if (dir == ensuredDir) return dir;
    std::error_code ec;
    const bool created = std::filesystem::create_directories(dir, ec);
    if (!ec) {
        // Progress and the device identifier are the player's business only; a folder that already
        // existed (a --data-dir the player chose) keeps its permissions.
        if (created) {
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
        }
        ensuredDir = dir;
    } else {
        static std::filesystem::path reported;
        if (reported != dir) {
            std::cerr << "ferrolane: cannot create data folder " << dir << ": " << ec.message() << '\n';
            reported = dir;
        }
    }
    return dir;
}

void DataFolder::Persist() {
#if defined(__EMSCRIPTEN__)
    // The page (web/shell.js) mounts the folder on IndexedDB and coalesces the copies.
    EM_ASM({
        if (Module.flPersist) Module.flPersist();
    });
#endif
}

}  // namespace fl
