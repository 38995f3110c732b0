// Ranking lists served from memory. A background thread re-reads the top lists from storage at
// least once per period (sooner after a commit, but not more often than every minGap), and request
// threads only copy prepared text: no request reads the database.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/RankingText.h"
#include "server/Requests.h"
#include "server/ServerLog.h"
#include "server/Storage.h"

namespace fl::server {

class TopListCache {
  public:
    struct Snapshot {
        RankingText world;
        RankingText wins;
        std::unordered_map<std::string, RankingText> countries;
    };

    // A request thread's view: takes a new snapshot only when the cache has published one, so the
    // common path touches no shared reference count.
    class Reader {
      public:
        explicit Reader(const TopListCache& cache) : cache_(cache) {}
        std::string Answer(const ListQuery& query);

      private:
        const TopListCache& cache_;
        std::uint64_t seen_ = 0;
        std::shared_ptr<const Snapshot> snapshot_;
    };

    // Reads the lists once before returning (throws StorageError), then refreshes in the background.
    TopListCache(std::unique_ptr<Storage> storage, ServerLog& log, std::chrono::milliseconds period,
                 std::chrono::milliseconds minGap = std::chrono::milliseconds(250));
    ~TopListCache();
    TopListCache(const TopListCache&) = delete;
    TopListCache& operator=(const TopListCache&) = delete;

    // New data was committed: refresh soon.
    void Invalidate();
    void Stop();
    // The last refresh attempt that succeeded is no older than maxAge.
    bool Fresh(std::chrono::milliseconds maxAge) const;

  private:
    void Run();
    void Refresh(bool force);

    std::unique_ptr<Storage> storage_;  // used only by the refresh thread (and the constructor)
    ServerLog& log_;
    std::chrono::milliseconds period_;
    std::chrono::milliseconds minGap_;

    std::atomic<std::shared_ptr<const Snapshot>> snapshot_;
    std::atomic<std::uint64_t> published_{0};  // bumped after each new snapshot is stored
    std::atomic<std::int64_t> lastGoodNs_{0};  // steady-clock time of the last successful refresh
    std::uint64_t dataVersion_ = 0;
    bool failing_ = false;  // log a failing refresh once, not every period

    std::mutex mutex_;  // guards the two flags below
    std::condition_variable wake_;
    bool dirty_ = false;
    bool stopping_ = false;

    std::thread thread_;  // last: starts after everything above exists
};

}  // namespace fl::server
