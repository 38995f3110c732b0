// Group commit of score posts; a batch that fails is retried post by post so one bad row cannot
// cost the others their answer. With storage that syncs apart, the writer hands each committed
// batch to the sync threads and goes on; a sync thread answers the batches it took once its sync,
// begun after their commit, has returned.
#include "server/PostWriter.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <unordered_map>

#include "server/ThreadName.h"

namespace fl::server {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PostWriter::PostWriter(std::unique_ptr<Storage> storage, ServerLog& log, std::size_t maxQueued,
                       std::function<void()> afterCommit, std::function<void()> betweenBatches)
    : storage_(std::move(storage)),
      syncApart_(storage_->DeferSyncs()),
      log_(log),
      maxQueued_(maxQueued),
      afterCommit_(std::move(afterCommit)),
      betweenBatches_(std::move(betweenBatches)) {
    if (syncApart_)
        for (int i = 0; i < kSyncThreads; ++i)
            syncers_.emplace_back([this] {
                NameThisThread("fl-sync");
                Sync();
            });
    thread_ = std::thread([this] {
        NameThisThread("fl-writer");
        Run();
    });
}

PostWriter::~PostWriter() {
    Stop();
}

bool PostWriter::Submit(ScorePost post, Completion done, AnswerQueue* queue) {
    bool first;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || !alive_ || queue_.size() >= maxQueued_) return false;
        first = queue_.empty();
        queue_.push_back(Job{std::move(post), std::move(done), queue, Clock::now()});
    }
    // The writer sleeps only on an empty queue: whoever made it non-empty has woken it already.
    if (first) wake_.notify_one();
    return true;
}

void PostWriter::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    for (std::thread& syncer : syncers_)
        if (syncer.joinable()) syncer.join();
}

bool PostWriter::Healthy() const {
    std::lock_guard lock(mutex_);
    return alive_ && !lastBatchFailed_.load(std::memory_order_relaxed);
}

void PostWriter::Fail(const std::string& why) {
    log_.Error("score writer stopped: " + why);
    std::lock_guard lock(mutex_);
    alive_ = false;
}

void PostWriter::Run() {
    std::vector<Job> batch;
    for (;;) {
        bool alive;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) break;  // stopping, and nothing is left to answer
            batch.swap(queue_);
            alive = alive_;
        }
        Committed committed{std::move(batch), {}, Clock::now(), {}};
        // The next queue starts with room for about as many posts as this batch: growing it one
        // post at a time would move every queued post again and again on the request threads.
        batch = {};
        batch.reserve(std::min(maxQueued_, std::max<std::size_t>(64, 2 * committed.jobs.size())));
        committed.outcomes.assign(committed.jobs.size(), PostOutcome::Failed);
        if (alive) WriteBatch(committed.jobs, committed.outcomes);  // else: a sync failed, write nothing more
        committed.committed = Clock::now();
        if (betweenBatches_) {
            try {
                betweenBatches_();
            } catch (const std::exception& e) {
                log_.Error(std::string("storage upkeep failed: ") + e.what());
            }
        }
        if (syncApart_ && alive) {
            {
                std::lock_guard lock(mutex_);
                unsynced_.push_back(std::move(committed));
            }
            wakeSync_.notify_one();
        } else {
            std::vector<Committed> answered;
            answered.push_back(std::move(committed));
            Answer(answered);
        }
    }
    {
        std::lock_guard lock(mutex_);
        writerDone_ = true;
    }
    wakeSync_.notify_all();
}

void PostWriter::Sync() {
    // Every idle sync thread waits here; a commit wakes one, which takes every batch committed so
    // far. While it syncs, the next commit wakes another, whose sync covers that one too.
    for (;;) {
        std::vector<Committed> batches;
        {
            std::unique_lock lock(mutex_);
            wakeSync_.wait(lock, [&] { return writerDone_ || !unsynced_.empty(); });
            if (unsynced_.empty()) return;  // the writer has ended and everything is answered
            batches.swap(unsynced_);
        }
        try {
            storage_->SyncCommits();
        } catch (const std::exception& e) {
            // Whether these commits reached the disk is unknown, and so is the state of whatever is
            // written after them: answer them as failed and write nothing more.
            Fail(std::string("sync failed: ") + e.what());
            for (Committed& batch : batches) batch.outcomes.assign(batch.jobs.size(), PostOutcome::Failed);
        }
        Answer(batches);
    }
}

void PostWriter::Answer(std::vector<Committed>& batches) {
    auto& counters = log_.Counters();
    std::unordered_map<AnswerQueue*, std::vector<AnswerQueue::Answer>> byQueue;
    bool changed = false;
    const auto durable = Clock::now();
    const auto ns = [](Clock::duration d) {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
    };
    for (Committed& batch : batches) {
        counters.batches.fetch_add(1, std::memory_order_relaxed);
        std::uint64_t waited = 0;
        for (const Job& job : batch.jobs) waited += ns(batch.taken - job.submitted);
        const auto posts = static_cast<std::uint64_t>(batch.jobs.size());
        counters.postWaitNs.fetch_add(waited, std::memory_order_relaxed);
        counters.postApplyNs.fetch_add(ns(batch.committed - batch.taken) * posts, std::memory_order_relaxed);
        counters.postSyncNs.fetch_add(ns(durable - batch.committed) * posts, std::memory_order_relaxed);
        for (std::size_t i = 0; i < batch.jobs.size(); ++i) {
            const PostOutcome outcome = batch.outcomes[i];
            auto& counter = outcome == PostOutcome::Done     ? counters.postsDone
                            : outcome == PostOutcome::Denied ? counters.postsDenied
                                                             : counters.postsFailed;
            counter.fetch_add(1, std::memory_order_relaxed);
            changed = changed || outcome == PostOutcome::Done;
            Job& job = batch.jobs[i];
            if (job.queue) {
                byQueue[job.queue].push_back({std::move(job.done), outcome, std::move(job.post)});
                continue;
            }
            try {
                job.done(outcome);
            } catch (const std::exception& e) {  // a completion threw: the writer cannot go on safely
                Fail(e.what());
            }
        }
    }
    for (auto& [queue, answers] : byQueue) queue->Deliver(std::move(answers));
    if (changed && afterCommit_) afterCommit_();
}

void PostWriter::WriteBatch(std::vector<Job>& jobs, std::vector<PostOutcome>& outcomes) {
    // Ids in sorted order: two processes sharing PostgreSQL lock rows in the same order and so
    // cannot deadlock; posts for one id keep their arrival order.
    std::vector<std::size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return jobs[a].post.idUser < jobs[b].post.idUser; });
    if (!WriteTogether(jobs, order, outcomes)) {
        for (std::size_t i : order) outcomes[i] = WriteAlone(jobs[i]);
    }
    lastBatchFailed_.store(
        std::all_of(outcomes.begin(), outcomes.end(), [](PostOutcome o) { return o == PostOutcome::Failed; }),
        std::memory_order_relaxed);
}

bool PostWriter::WriteTogether(const std::vector<Job>& jobs, const std::vector<std::size_t>& order,
                               std::vector<PostOutcome>& outcomes) {
    std::vector<const ScorePost*> posts;
    posts.reserve(order.size());
    for (std::size_t i : order) posts.push_back(&jobs[i].post);
    try {
        const std::vector<PostOutcome> written = storage_->WritePosts(posts, NowMs());
        for (std::size_t k = 0; k < order.size(); ++k) outcomes[order[k]] = written[k];
        return true;
    } catch (const std::exception& e) {  // storage errors, and a failed salt draw
        storage_->Rollback();
        log_.Error(std::string("commit of ") + std::to_string(jobs.size()) +
                   " posts failed, retrying one by one: " + e.what());
        return false;
    }
}

PostOutcome PostWriter::WriteAlone(const Job& job) {
    try {
        return storage_->WritePosts({&job.post}, NowMs()).front();
    } catch (const std::exception& e) {  // storage errors, and a failed salt draw
        storage_->Rollback();
        log_.Error("post for " + job.post.idUser + " failed: " + e.what());
        return PostOutcome::Failed;
    }
}

}  // namespace fl::server
