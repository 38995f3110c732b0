// Everything behind the HTTP layer: storage, the single writer, the ranking cache, the offers, the
// per-address limits and the housekeeping thread (checkpoints, limiter sweeps, summary lines).
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/Offers.h"
#include "server/PostWriter.h"
#include "server/RateLimiter.h"
#include "server/Requests.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/TopListCache.h"

namespace fl::server {

struct ServiceAnswer {
    int status = 200;
    std::string body;
};

class ScoreService {
  public:
    // Opens and migrates storage and loads the offers; throws StorageError or OffersError.
    ScoreService(const ServerOptions& options, ServerLog& log);
    ~ScoreService();
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;

    // Answers every call but a score post, at once and without touching storage.
    ServiceAnswer Answer(const Call& call, TopListCache::Reader& reader) const;
    // Queues a post; done runs once it is durable, on the writer's threads or through `queue`.
    // False: refused (busy, or the writer has stopped).
    bool SubmitPost(ScorePost post, PostWriter::Completion done, AnswerQueue* queue = nullptr);

    const TopListCache& Cache() const { return *cache_; }
    RateLimiter& Limiter() { return limiter_; }
    bool Healthy() const;
    // Answers the queued posts, then stops the writer, the cache and the housekeeping.
    void Stop();

  private:
    void Housekeeping();

    ServerLog& log_;
    Offers offers_;
    RateLimiter limiter_;
    std::chrono::milliseconds cacheRefresh_;
    std::chrono::seconds summaryInterval_;
    std::unique_ptr<Storage> maintenance_;  // null when the back end needs none
    std::unique_ptr<TopListCache> cache_;
    std::unique_ptr<PostWriter> writer_;

    std::mutex mutex_;  // guards stopping_
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread housekeeping_;
};

}  // namespace fl::server
