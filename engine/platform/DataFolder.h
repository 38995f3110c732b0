// The folder the game keeps its files in: $XDG_DATA_HOME/ferrolane, else ~/.local/share/ferrolane,
// unless the command line's --data-dir names another one.
#pragma once

#include <filesystem>

namespace fl {

class DataFolder {
  public:
    // The folder in use, created (owner-only) the first time it is asked for. A folder that cannot be
    // created is reported once on stderr and still returned: later writes fail and say so themselves.
    static std::filesystem::path Path();

    // Uses `dir` instead of the XDG folder (--data-dir). An empty path goes back to the default.
    static void SetDataDir(const std::filesystem::path& dir);

    // The folder the XDG rules give for the current environment, not created.
    static std::filesystem::path DefaultPath();

    // After a write that must outlive the program (a committed save, a written file): in the browser,
    // where the folder is in the page's memory, has the page copy it to the browser's storage
    // (IndexedDB) in the background, one copy after another; elsewhere the write was durable already.
    static void Persist();
};

}  // namespace fl
