// Log lines carry a UTC timestamp and a level; bad-request lines are rate-capped.
#include "server/ServerLog.h"

#include <cstdio>
#include <ctime>

namespace fl::server {
namespace {

// Formats log lines, sends them to the sink or stderr, and turns the counters into periodic
// summaries. Info writes directly, while Error and BadRequest count the event first and then ask
// Allowed whether the line may be written. Write and Allowed each lock mutex_ themselves, so
// neither may be called with it held. Summary reports differences from the values its previous
// call saved; those are not locked, so it must not run on two threads at once.
std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace

ServerLog::ServerLog(Sink sink, int linesPerSecond)
    : sink_(std::move(sink)), linesPerSecond_(linesPerSecond) {}

void ServerLog::Write(std::string_view level, std::string_view message) {
    // Built before locking to keep the lock short, so lines from different threads can come out
    // slightly out of time order.
    std::string line = Timestamp();
    line.append(" ").append(level).append(" ").append(message);
    std::lock_guard lock(mutex_);
    if (sink_) {
        // Runs with mutex_ held: calls to the sink never overlap, and the sink must not log
        // through this object. It gets the line without a newline.
        sink_(line);
    } else {
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

void ServerLog::Info(std::string_view message) {
    Write("info", message);
}

void ServerLog::Error(std::string_view message) {
    // Counted before the cap is applied, so the totals include errors whose lines are dropped.
    counters_.errors.fetch_add(1, std::memory_order_relaxed);
    // Errors have their own window, so a flood of bad requests cannot use up their lines.
    if (Allowed(errorWindow_)) Write("error", message);
}

bool ServerLog::Allowed(Window& window) {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // A window starts with the first call at least a second after the last start. With a limit of
    // 5, the sixth line within that second is dropped and added to suppressed_.
    if (now - window.start >= std::chrono::seconds(1)) {
        window.start = now;
        window.lines = 0;
    }
    if (window.lines >= linesPerSecond_) {
        ++suppressed_;
        return false;
    }
    ++window.lines;
    return true;
}

void ServerLog::BadRequest(std::string_view peer, std::string_view reason) {
    counters_.badRequests.fetch_add(1, std::memory_order_relaxed);
    if (Allowed(badWindow_)) Write("bad-request", std::string(peer) + " " + std::string(reason));
}

void ServerLog::Summary() {
    const auto load = [](const std::atomic<std::uint64_t>& c) { return c.load(std::memory_order_relaxed); };
    const std::uint64_t requests = load(counters_.requests), done = load(counters_.postsDone);
    const std::uint64_t batches = load(counters_.batches), bad = load(counters_.badRequests);
    std::uint64_t suppressed;
    {
        // Reading and resetting under one lock loses no count. The block ends before Write, which
        // takes the same mutex.
        std::lock_guard lock(mutex_);
        suppressed = suppressed_;
        suppressed_ = 0;
    }
    // Denied and failed posts are included, as the times below are averaged over every answered
    // post.
    const std::uint64_t answered = done + load(counters_.postsDenied) + load(counters_.postsFailed);
    const std::uint64_t waitNs = load(counters_.postWaitNs), applyNs = load(counters_.postApplyNs);
    const std::uint64_t syncNs = load(counters_.postSyncNs);
    // The 1e-6 turns nanoseconds into milliseconds. With 50 posts answered and 200,000,000 ns
    // waited since the last summary, the factor is 2e-8 and the average 4.00 ms. No answered posts
    // gives 0 instead of a division by zero.
    const double perPost =
        answered > lastAnswered_ ? 1e-6 / static_cast<double>(answered - lastAnswered_) : 0.0;
    const std::uint64_t newBatches = batches - lastBatches_;
    // 120 posts done in 40 new batches show as 3.0 posts per commit.
    const double perBatch =
        newBatches ? static_cast<double>(done - lastDone_) / static_cast<double>(newBatches) : 0.0;
    char text[512];
    std::snprintf(
        text, sizeof text,
        "summary since last: requests=%llu posts_done=%llu posts_per_commit=%.1f post_ms_waiting=%.2f "
        "post_ms_writing=%.2f post_ms_syncing=%.2f bad=%llu unlogged=%llu; "
        "totals: denied=%llu failed=%llu rate_limited=%llu refused_connections=%llu shed_connections=%llu "
        "timeouts=%llu; "
        "open_connections=%lld",
        static_cast<unsigned long long>(requests - lastRequests_),
        static_cast<unsigned long long>(done - lastDone_), perBatch,
        static_cast<double>(waitNs - lastWaitNs_) * perPost,
        static_cast<double>(applyNs - lastApplyNs_) * perPost,
        static_cast<double>(syncNs - lastSyncNs_) * perPost, static_cast<unsigned long long>(bad - lastBad_),
        static_cast<unsigned long long>(suppressed),
        static_cast<unsigned long long>(load(counters_.postsDenied)),
        static_cast<unsigned long long>(load(counters_.postsFailed)),
        static_cast<unsigned long long>(load(counters_.rateLimited)),
        static_cast<unsigned long long>(load(counters_.refusedConnections)),
        static_cast<unsigned long long>(load(counters_.shedConnections)),
        static_cast<unsigned long long>(load(counters_.timeouts)),
        static_cast<long long>(counters_.openConnections.load(std::memory_order_relaxed)));
    // Saves the values loaded above instead of reading the counters again, so events counted in
    // the meantime fall into the next summary.
    lastRequests_ = requests;
    lastDone_ = done;
    lastBatches_ = batches;
    lastBad_ = bad;
    lastAnswered_ = answered;
    lastWaitNs_ = waitNs;
    lastApplyNs_ = applyNs;
    lastSyncNs_ = syncNs;
    Write("info", text);
}

}  // namespace fl::server
