// ferrolane-server: the score server for missions, challenges and leaderboards.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "server/ScoreServer.h"

namespace {

// Written whole under a temporary name and renamed, so a script polling for it never reads half.
void WritePortFile(const std::filesystem::path& file, std::uint16_t port) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << port << "\n";
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, file);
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
