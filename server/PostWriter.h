// The single writer: posts from every request thread queue here, and one thread applies whatever
// has queued up in one transaction, so one commit covers many posts. A post is answered only once
// the transaction holding it is durable. Where storage leaves a commit in the operating system's
// cache (SQLite), sync threads make it durable (fdatasync) while the writer already applies the
// next transaction; one sync covers every commit made before it began, and a commit made while
// a sync is under way has the next idle sync thread begin one at once instead of waiting for it.
#pragma once

#include <atomic>
#include <chrono>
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

// Where the answers for one request thread go: a durable batch hands each queue its answers in one
// call, so a commit wakes each request thread once rather than once per post.
class AnswerQueue {
  public:
    struct Answer {
        std::function<void(PostOutcome)> done;
        PostOutcome outcome;
        // The post itself comes back with its answer, so that its memory is freed by the thread
        // that allocated it (memory freed by another thread is much dearer to allocate again).
        ScorePost post;
    };
    virtual ~AnswerQueue() = default;
    // Called from the writer's threads; must not block.
    virtual void Deliver(std::vector<Answer> answers) = 0;
};

class PostWriter {
  public:
    // Without an AnswerQueue: runs on a writer thread once the post is durable (or failed).
    using Completion = std::function<void(PostOutcome)>;

    // afterCommit runs on a writer thread after every commit that is durable; betweenBatches on the
    // writer thread after each transaction, before the next.
    PostWriter(std::unique_ptr<Storage> storage, ServerLog& log, std::size_t maxQueued,
               std::function<void()> afterCommit, std::function<void()> betweenBatches = {});
    ~PostWriter();
    PostWriter(const PostWriter&) = delete;
    PostWriter& operator=(const PostWriter&) = delete;

    // Syncs that may be under way at once. A commit never waits for a sync begun before it to end
    // (which would make a post wait for up to two syncs), and the disk serves several flushes
    // together about as fast as one.
    static constexpr int kSyncThreads = 3;

    // False when the queue is full or the writer has stopped; done is then never called. With a
    // queue, done goes to the queue with its outcome instead of being called on the writer's thread.
    bool Submit(ScorePost post, Completion done, AnswerQueue* queue = nullptr);
    // Applies, makes durable and answers everything already queued, then ends the writer's threads.
    void Stop();
    // False once the writer has stopped, or while its last batch could not be stored at all.
    bool Healthy() const;

  private:
    struct Job {
        ScorePost post;
        Completion done;
        AnswerQueue* queue;
        std::chrono::steady_clock::time_point submitted;
    };
    // A committed batch waiting for its sync: its jobs with their outcomes, and when the writer took
    // it up and when its commit returned (for the summary's account of where a post's time goes).
    struct Committed {
        std::vector<Job> jobs;
        std::vector<PostOutcome> outcomes;
        std::chrono::steady_clock::time_point taken;
        std::chrono::steady_clock::time_point committed;
    };

    void Run();
    void Sync();
    void WriteBatch(std::vector<Job>& jobs, std::vector<PostOutcome>& outcomes);
    bool WriteTogether(const std::vector<Job>& jobs, const std::vector<std::size_t>& order,
                       std::vector<PostOutcome>& outcomes);
    PostOutcome WriteAlone(const Job& job);
    void Answer(std::vector<Committed>& batches);
    void Fail(const std::string& why);

    std::unique_ptr<Storage> storage_;  // statements on the writer thread, SyncCommits on the sync threads
    const bool syncApart_;              // storage->DefersSync()
    ServerLog& log_;
    std::size_t maxQueued_;
    std::function<void()> afterCommit_;
    std::function<void()> betweenBatches_;

    mutable std::mutex mutex_;  // guards the fields below
    std::condition_variable wake_;
    std::condition_variable wakeSync_;
    std::vector<Job> queue_;
    std::vector<Committed> unsynced_;
    bool stopping_ = false;
    bool writerDone_ = false;  // the writer thread has ended: nothing more will be committed
    bool alive_ = true;
    std::atomic<bool> lastBatchFailed_{false};

    std::vector<std::thread> syncers_;  // last: start after everything above exists
    std::thread thread_;
};

}  // namespace fl::server
