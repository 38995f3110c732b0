// Crash-test helper: continues the crash script from the iteration stored in the file, saving after
// each iteration and writing the iteration number to stdout once Save has returned. While another
// program holds the file's lock a Save keeps its changes pending: the writer then writes "~" and the
// number, and goes on (the next Save writes them together). Runs until killed.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "tests/prefs/CrashScript.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PREFERENCE-FILE\n", argv[0]);
        return 2;
    }
    fl::PrefStore store(argv[1]);
    if (!store.MovedAsideTo().empty()) return 3;  // the file a crash left must open cleanly
    for (int i = store.GetInt(fl::test::kCrashCounterKey, 0) + 1;; ++i) {
        fl::test::ApplyCrashIteration(store, i);
        const bool saved = store.Save();
        if (!saved && !store.WaitingForLock()) return 4;
        const std::string line = (saved ? "" : "~") + std::to_string(i) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 5;
    }
}
