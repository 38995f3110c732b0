// The server's log: one line per error and per bad request, at most a few a second of each (the rest
// are counted), and a periodic summary of the counters. Lines go to stderr or to the embedding program.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace fl::server {

// Counters shared by every thread; each on its own cache line so threads do not slow each other.
struct ServerCounters {
    alignas(64) std::atomic<std::uint64_t> requests{0};
    alignas(64) std::atomic<std::uint64_t> postsDone{0};
    alignas(64) std::atomic<std::uint64_t> postsDenied{0};
    alignas(64) std::atomic<std::uint64_t> postsFailed{0};
    alignas(64) std::atomic<std::uint64_t> batches{0};
    // Summed over answered posts: waiting for the writer, in the writer's transaction, from the
    // commit until durable.
    alignas(64) std::atomic<std::uint64_t> postWaitNs{0};
    alignas(64) std::atomic<std::uint64_t> postApplyNs{0};
    alignas(64) std::atomic<std::uint64_t> postSyncNs{0};
    alignas(64) std::atomic<std::uint64_t> badRequests{0};
    alignas(64) std::atomic<std::uint64_t> rateLimited{0};
    alignas(64) std::atomic<std::uint64_t> refusedConnections{0};
    alignas(64) std::atomic<std::uint64_t> shedConnections{0};
    alignas(64) std::atomic<std::uint64_t> timeouts{0};
    alignas(64) std::atomic<std::uint64_t> errors{0};
    alignas(64) std::atomic<std::int64_t> openConnections{0};
};

class ServerLog {
  public:
    using Sink = std::function<void(std::string_view line)>;

    // An empty sink writes to stderr. Errors and bad requests each get at most linesPerSecond
    // lines a second; the rest are counted in the summary.
    explicit ServerLog(Sink sink = {}, int linesPerSecond = 20);

    void Info(std::string_view message);
    void Error(std::string_view message);
    // Counts the bad request and writes its line unless this second's allowance is used up.
    void BadRequest(std::string_view peer, std::string_view reason);
    // One line with the counts since the previous summary.
    void Summary();

    ServerCounters& Counters() { return counters_; }

  private:
    struct Window {
        std::chrono::steady_clock::time_point start{};
        int lines = 0;
    };

    void Write(std::string_view level, std::string_view message);
    bool Allowed(Window& window);

    Sink sink_;
    ServerCounters counters_;
    std::mutex mutex_;  // guards the sink and the fields below
    int linesPerSecond_;
    Window badWindow_;
    Window errorWindow_;
    std::uint64_t suppressed_ = 0;
    std::uint64_t lastRequests_ = 0, lastDone_ = 0, lastBatches_ = 0, lastBad_ = 0;
    std::uint64_t lastAnswered_ = 0, lastWaitNs_ = 0, lastApplyNs_ = 0, lastSyncNs_ = 0;
};

}  // namespace fl::server
