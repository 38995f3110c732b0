// Group commit of score posts; a batch that fails is retried post by post so one bad row cannot
// cost the others their answer.
#include "server/PostWriter.h"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "server/ScoreRules.h"
#include "server/ThreadName.h"

namespace fl::server {
namespace {

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PostWriter::PostWriter(std::unique_ptr<Storage> storage, ServerLog& log, std::size_t maxQueued,
                       std::function<void()> afterCommit)
    : storage_(std::move(storage)),
      log_(log),
      maxQueued_(maxQueued),
      afterCommit_(std::move(afterCommit)),
      thread_([this] {
          NameThisThread("fl-writer");
          Run();
      }) {}

PostWriter::~PostWriter() {
    Stop();
}

bool PostWriter::Submit(ScorePost post, Completion done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || !alive_ || queue_.size() >= maxQueued_) return false;
        queue_.push_back(Job{std::move(post), std::move(done)});
    }
    wake_.notify_one();
    return true;
}

void PostWriter::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool PostWriter::Healthy() const {
    std::lock_guard lock(mutex_);
    return alive_ && !lastBatchFailed_.load(std::memory_order_relaxed);
}

void PostWriter::Run() {
    std::vector<Job> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing is left to answer
            batch.swap(queue_);
        }
        try {
            WriteBatch(batch);
        } catch (const std::exception& e) {  // a completion threw: the writer cannot go on safely
            log_.Error(std::string("score writer stopped: ") + e.what());
            std::lock_guard lock(mutex_);
            alive_ = false;
            return;
        }
        batch.clear();
    }
}

void PostWriter::WriteBatch(std::vector<Job>& jobs) {
    // Ids in sorted order: two processes sharing PostgreSQL lock rows in the same order and so
    // cannot deadlock; posts for one id keep their arrival order.
    std::vector<std::size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return jobs[a].post.idUser < jobs[b].post.idUser; });
    std::vector<PostOutcome> outcomes(jobs.size(), PostOutcome::Failed);
    if (!WriteTogether(jobs, order, outcomes)) {
        for (std::size_t i : order) outcomes[i] = WriteAlone(jobs[i]);
    }
    lastBatchFailed_.store(
        std::all_of(outcomes.begin(), outcomes.end(), [](PostOutcome o) { return o == PostOutcome::Failed; }),
        std::memory_order_relaxed);
    auto& counters = log_.Counters();
    counters.batches.fetch_add(1, std::memory_order_relaxed);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        auto& counter = outcomes[i] == PostOutcome::Done     ? counters.postsDone
                        : outcomes[i] == PostOutcome::Denied ? counters.postsDenied
                                                             : counters.postsFailed;
        counter.fetch_add(1, std::memory_order_relaxed);
        jobs[i].done(outcomes[i]);
    }
    if (afterCommit_) afterCommit_();
}

bool PostWriter::WriteTogether(const std::vector<Job>& jobs, const std::vector<std::size_t>& order,
                               std::vector<PostOutcome>& outcomes) {
    const std::int64_t now = NowMs();
    try {
        storage_->Begin();
        for (std::size_t i : order) outcomes[i] = Apply(jobs[i].post, now);
        storage_->Commit();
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
        storage_->Begin();
        const PostOutcome outcome = Apply(job.post, NowMs());
        storage_->Commit();
        return outcome;
    } catch (const std::exception& e) {  // storage errors, and a failed salt draw
        storage_->Rollback();
        log_.Error("post for " + job.post.idUser + " failed: " + e.what());
        return PostOutcome::Failed;
    }
}

PostOutcome PostWriter::Apply(const ScorePost& post, std::int64_t nowMs) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto stored = storage_->FindPlayer(post.idUser);
        const auto merged = MergePost(stored, post, nowMs);
        if (!merged) return PostOutcome::Denied;
        if (stored) {
            // A repeated post (the game re-sends its best score each time the results page
            // opens) changes nothing: no write, and no page for the commit to sync.
            if (*merged != *stored) storage_->UpdatePlayer(*stored, *merged);
            return PostOutcome::Done;
        }
        if (storage_->InsertPlayer(*merged)) return PostOutcome::Done;
        // Another process inserted this id between the look-up and the insert: look again, now locked.
    }
    throw StorageError("player " + post.idUser + " kept changing under the writer");
}

}  // namespace fl::server
