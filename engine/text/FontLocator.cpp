// Font file lookup over the configured and the system font folders.
#include "engine/text/FontLocator.h"

#include <cstdlib>
#include <map>
#include <system_error>

#include "engine/content/Assets.h"

namespace fl {

namespace {

struct LocatorState {
    std::vector<std::filesystem::path> settingDirs;
    // Per folder: file name -> full path of the first match below it.
    std::map<std::filesystem::path, std::map<std::string, std::filesystem::path, std::less<>>> listings;
};

LocatorState& State() {
    static LocatorState state;
    return state;
}

// Appends the parts of a colon-separated list in order and skips empty ones, so "a::b:" adds just
// a and b. A null list, as from an unset variable, adds nothing.
void AddSplit(std::vector<std::filesystem::path>& out, const char* list) {
    if (!list) return;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        std::string_view part = rest.substr(0, colon);
        if (!part.empty()) out.emplace_back(std::string(part));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
}

// Walks a folder on first request and answers from the cache afterwards. A folder that is missing
// or cannot be read is remembered as empty, so fonts added later stay unseen until Rescan.
// References into a std::map survive later insertions, but Rescan ends them.
const std::map<std::string, std::filesystem::path, std::less<>>& Listing(const std::filesystem::path& dir) {
    auto& listings = State().listings;
    auto it = listings.find(dir);
    if (it != listings.end()) return it->second;
    auto& files = listings[dir];
    std::error_code ec;
    auto options = std::filesystem::directory_options::skip_permission_denied |
                   std::filesystem::directory_options::follow_directory_symlink;
    for (std::filesystem::recursive_directory_iterator walk(dir, options, ec), end; !ec && walk != end;
         walk.increment(ec)) {
        // Entries directly in the folder have depth 0, so files are listed down to seven
        // subfolders deep. The limit also ends walks through symlinks that lead back to a parent.
        if (walk.depth() > 6) walk.disable_recursion_pending();
        if (!walk->is_regular_file(ec)) continue;
        // emplace keeps the existing entry, so of several files with one name below a folder the
        // first one met wins.
        files.emplace(walk->path().filename().string(), walk->path());
    }
    return files;
}

}  // namespace

void FontLocator::SetSearchDirs(std::vector<std::filesystem::path> dirs) {
    State().settingDirs = std::move(dirs);
}

// The order is the priority that Find follows. The list is rebuilt on every call, so new
// environment values or settings count at once; variables that are set but empty are treated as
// unset.
std::vector<std::filesystem::path> FontLocator::SearchDirs() {
    std::vector<std::filesystem::path> dirs;
    AddSplit(dirs, std::getenv("FL_FONT_DIR"));
    for (const auto& d : State().settingDirs) dirs.push_back(d);
    dirs.push_back(Assets::ContentDir() / "fonts");
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        dirs.push_back(std::filesystem::path(dataHome) / "fonts");
    if (const char* home = std::getenv("HOME"); home && *home) {
        dirs.push_back(std::filesystem::path(home) / ".local/share/fonts");
        dirs.push_back(std::filesystem::path(home) / ".fonts");
    }
    dirs.emplace_back("/usr/local/share/fonts");
    dirs.emplace_back("/usr/share/fonts");
    return dirs;
}

// An absolute path is only checked, never searched for. Other names must equal a bare file name
// exactly, because the listings have no folders in their keys: "sub/a.ttf" is not found even if
// a.ttf lies in sub.
std::filesystem::path FontLocator::Find(std::string_view fileName, std::string& error) {
    if (std::filesystem::path given(fileName); given.is_absolute()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(given, ec)) return given;
        error = "font file '" + given.string() + "' does not exist";
        return {};
    }
    const auto dirs = SearchDirs();
    for (const auto& dir : dirs) {
        const auto& files = Listing(dir);
        if (auto it = files.find(fileName); it != files.end()) return it->second;
    }
    error = "font file '" + std::string(fileName) + "' not found in FL_FONT_DIR, the font setting, " +
            (Assets::ContentDir() / "fonts").string() + " or the system font folders";
    return {};
}

void FontLocator::Rescan() {
    State().listings.clear();
}

}  // namespace fl
