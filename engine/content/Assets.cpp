// The content folder and the cache clearing list.
#include "engine/content/Assets.h"

#include <cstdlib>

namespace fl {

namespace {
// Holds the content folder and the cache-clearing callbacks in function-local statics, built on
// first use, so code running during static initialisation can already reach them.
std::filesystem::path& Dir() {
    static std::filesystem::path dir = Assets::DefaultContentDir();
    return dir;
}
std::vector<std::function<void()>>& Clears() {
    static std::vector<std::function<void()>> clears;
    return clears;
}
}  // namespace

void Assets::SetContentDir(std::filesystem::path dir) { Dir() = std::move(dir); }

const std::filesystem::path& Assets::ContentDir() { return Dir(); }

std::filesystem::path Assets::DefaultContentDir() {
    // An empty variable counts as unset, so it falls through to the built-in folder instead of
    // giving an empty path.
    if (const char* env = std::getenv("FL_CONTENT_DIR"); env && *env) return env;
#ifdef FL_SOURCE_CONTENT_DIR
    return FL_SOURCE_CONTENT_DIR;
#else
    return "content";
#endif
}

void Assets::RegisterClear(std::function<void()> clear) { Clears().push_back(std::move(clear)); }

void Assets::ClearAll() {
    for (auto& c : Clears()) c();
}

}  // namespace fl
