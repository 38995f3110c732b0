// ferrolane-server: the score server for missions, challenges and leaderboards.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>

#include "engine/platform/AtomicFile.h"
#include "server/ScoreServer.h"

namespace {

// Written whole under a temporary name of this process and renamed, so a script polling for it never
// reads half, and a failed write leaves nothing behind.
void WritePortFile(const std::filesystem::path& file, std::uint16_t port) {
    std::string error;
    if (!fl::AtomicFile::Write(file, std::to_string(port) + "\n", error, 0666))
        throw std::runtime_error("cannot write the port file: " + error);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace fl::server;
    CommandLine line;
    try {
        line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "ferrolane-server: " << e.what() << "\n";
        return 2;
    }
    if (line.help) {
        std::cout << CommandLineHelp();
        return 0;
    }
    if (!line.offersGiven && !std::filesystem::exists(line.options.offersFile)) {
        std::cerr << "ferrolane-server: no offers file at " << line.options.offersFile
                  << "; missions and challenges will answer \"null\" (use --offers FILE)\n";
        line.options.offersFile.clear();
    }
    // Every thread started from here inherits the blocked set, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    try {
        ScoreServer server(line.options);
        if (!line.portFile.empty()) WritePortFile(line.portFile, server.Port());
        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
    } catch (const std::exception& e) {
        std::cerr << "ferrolane-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
