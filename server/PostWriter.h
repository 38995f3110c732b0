// The single writer: posts from every request thread queue here, and one thread applies whatever
// has queued up in one transaction, so one commit (one fsync) covers many posts. A post is answered
// only after the transaction holding it has committed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/Requests.h"
#include "server/ServerLog.h"
#include "server/Storage.h"

namespace fl::server {

enum class PostOutcome { Done, Denied, Failed };

class PostWriter {
  public:
    // Runs on the writer thread after the post's transaction committed (or failed).
    using Completion = std::function<void(PostOutcome)>;

    // afterCommit runs on the writer thread after every commit that changed something.
    PostWriter(std::unique_ptr<Storage> storage, ServerLog& log, std::size_t maxQueued,
               std::function<void()> afterCommit);
    ~PostWriter();
    PostWriter(const PostWriter&) = delete;
    PostWriter& operator=(const PostWriter&) = delete;

    // False when the queue is full or the writer has stopped; done is then never called.
    bool Submit(ScorePost post, Completion done);
    // Applies and answers everything already queued, then ends the writer thread.
    void Stop();
    // False once the writer has stopped, or while its last batch could not be stored at all.
    bool Healthy() const;

  private:
    struct Job {
        ScorePost post;
        Completion done;
    };

    void Run();
    void WriteBatch(std::vector<Job>& jobs);
    bool WriteTogether(const std::vector<Job>& jobs, const std::vector<std::size_t>& order,
                       std::vector<PostOutcome>& outcomes);
    PostOutcome WriteAlone(const Job& job);
    PostOutcome Apply(const ScorePost& post, std::int64_t nowMs);

    std::unique_ptr<Storage> storage_;  // used only by the writer thread
    ServerLog& log_;
    std::size_t maxQueued_;
    std::function<void()> afterCommit_;

    mutable std::mutex mutex_;  // guards the fields below
    std::condition_variable wake_;
    std::vector<Job> queue_;
    bool stopping_ = false;
    bool alive_ = true;
    std::atomic<bool> lastBatchFailed_{false};

    std::thread thread_;  // last: starts after everything above exists
};

}  // namespace fl::server
