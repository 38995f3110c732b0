// ferrolane-server as its own process on 127.0.0.1 (a free port, told through its port file), over
// a SQLite file of its own in `dir`, with the shipped offers; stopped with SIGTERM as a service
// manager would. For end-to-end tests of games that talk to a server they did not start.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fl::test {

struct SeparateServer {
    pid_t pid = -1;
    int port = 0;
    std::string base;  // "http://127.0.0.1:PORT/" once it listens, "" when it did not start
    SeparateServer(const std::string& binary, const std::filesystem::path& content,
                   const std::filesystem::path& dir, const std::filesystem::path& log) {
        std::filesystem::create_directories(dir);
        const auto portFile = dir / "server.port";
        std::filesystem::remove(portFile);
        pid = fork();
        if (pid == 0) {
            if (FILE* f = std::freopen(log.c_str(), "w", stderr)) (void)f;
            const std::string db = (dir / "server.sqlite").string(), portPath = portFile.string();
            const std::string offers = (content / "server" / "offers.json").string();
            execl(binary.c_str(), binary.c_str(), "--listen", "127.0.0.1:0", "--db", db.c_str(), "--offers",
                  offers.c_str(), "--port-file", portPath.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 400 && base.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(portFile);
            if (in >> port && port > 0) base = "http://127.0.0.1:" + std::to_string(port) + "/";
        }
    }
    ~SeparateServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    SeparateServer(const SeparateServer&) = delete;
    SeparateServer& operator=(const SeparateServer&) = delete;
};

}  // namespace fl::test
