// Settings of one score-server process, and their command-line form.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/race/RaceLimits.h"

namespace fl::server {

struct ServerLimits {
    std::size_t maxBodyBytes = 4096;  // a score post is about 200 bytes
    std::size_t maxHeaderBytes = 8192;
    std::chrono::milliseconds timeout{10000};  // a whole request must arrive within this; also the idle limit
    double requestsPerSecond = 20;             // per address; 0 = no limit
    double requestBurst = 60;
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 64;  // 0 = no limit
    std::size_t maxQueuedPosts = 20000;
};

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;                     // 0 picks a free port
    std::string database = "ferrolane-scores.db";  // SQLite file, or a postgresql:// address
    std::filesystem::path offersFile;              // empty: missions and challenges answer "null"
    int threads = 0;                               // one io_context per thread; 0 = one per core
    std::string basePath = "/";
    std::vector<std::string> trustedProxies;  // peers whose X-Forwarded-For names the client
    std::filesystem::path webRoot;            // files served beside the scripts; empty: none
    std::string allowOrigin;                  // the page origin the scripts answer ("*": any); empty: none
    ServerLimits limits;
    RaceLimits race;  // the online-race WebSocket beside the scripts
    std::chrono::milliseconds cacheRefresh{500};
    std::chrono::seconds summaryInterval{60};
    std::chrono::milliseconds shutdownGrace{10000};
    std::function<void(std::string_view)> logSink;  // empty: stderr
};

struct CommandLine {
    ServerOptions options;
    std::filesystem::path portFile;  // where to write the bound port, for scripts
    bool offersGiven = false;        // --offers named a file: it must load
    bool help = false;
};

// Throws std::invalid_argument with a message naming the bad option.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp();

// The offers file used when none is given: $FL_CONTENT_DIR/server/offers.json, else the source tree's.
std::filesystem::path DefaultOffersFile();

}  // namespace fl::server
