// Runs the game binary as a child process (for end-to-end tests and benchmarks) and seeds a data
// folder as a returning player would have left it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fl::test {

// Runs `binary` with `args` and waits for it; its exit code, or -1 when it did not exit normally.
// With `stderrLog`, the child's standard error goes to that file.
inline int RunGame(const std::string& binary, const std::vector<std::string>& args,
                   const std::filesystem::path& stderrLog = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<std::string> copy = args;
        std::string bin = binary;
        std::vector<char*> argv;
        argv.push_back(bin.data());
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!stderrLog.empty())
            if (FILE* f = std::freopen(stderrLog.c_str(), "w", stderr)) (void)f;
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fl::test
