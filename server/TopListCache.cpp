// Refresh loop of the ranking cache.
#include "server/TopListCache.h"

#include "server/ThreadName.h"

namespace fl::server {
namespace {

// Keeps the ranking answers in a snapshot that one background thread replaces and request threads
// read without taking the mutex. The constructor fills the first snapshot itself and then starts
// Run(), which sleeps until a period has passed or Invalidate() sets its flag, and calls Refresh()
// with the mutex released. A new snapshot is stored before the publication counter is raised, and
// a Reader compares that counter with the value it last saw to decide whether to load again.
std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string TopListCache::Reader::Answer(const ListQuery& query) {
    // The counter is read before the snapshot. If a refresh lands between the two loads, the
    // reader holds newer lists under the older number and merely loads once more next time; in the
    // reverse order it could keep old lists under the new number.
    const std::uint64_t published = cache_.published_.load(std::memory_order_acquire);
    if (published != seen_ || !snapshot_) {
        snapshot_ = cache_.snapshot_.load(std::memory_order_acquire);
        seen_ = published;
    }
    switch (query.kind) {
        case ListKind::World:
            return snapshot_->world.Answer(query.limit);
        case ListKind::Wins:
            return snapshot_->wins.Answer(query.limit);
        case ListKind::Country: {
            const auto it = snapshot_->countries.find(query.country);
            return it == snapshot_->countries.end() ? std::string(kNullAnswer)
                                                    : it->second.Answer(query.limit);
        }
    }
    return std::string(kNullAnswer);
}

TopListCache::TopListCache(std::unique_ptr<Storage> storage, ServerLog& log, std::chrono::milliseconds period,
                           std::chrono::milliseconds minGap)
    : storage_(std::move(storage)), log_(log), period_(period), minGap_(minGap) {
    Refresh(true);
    thread_ = std::thread([this] {
        NameThisThread("fl-rankings");
        YieldToWriter(6);
        Run();
    });
}

TopListCache::~TopListCache() {
    Stop();
}

void TopListCache::Invalidate() {
    {
        std::lock_guard lock(mutex_);
        dirty_ = true;
    }
    wake_.notify_one();
}

void TopListCache::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // The destructor calls Stop() again after an explicit Stop(), and then finds nothing left to
    // join.
    if (thread_.joinable()) thread_.join();
}

bool TopListCache::Fresh(std::chrono::milliseconds maxAge) const {
    return SteadyNs() - lastGoodNs_.load(std::memory_order_relaxed) <=
           std::chrono::nanoseconds(maxAge).count();
}

void TopListCache::Run() {
    auto last = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_until(lock, last + period_, [&] { return stopping_ || dirty_; });
        if (stopping_) break;
        const bool dirty = dirty_;
        // Waits out the gap since the last refresh ended: with 250 ms, a commit 100 ms after it is
        // read about 150 ms later, along with those that follow meanwhile.
        if (dirty && wake_.wait_until(lock, last + minGap_, [&] { return stopping_; })) break;
        // Cleared before the read, so a commit announced while Refresh() runs sets it again and
        // gets another refresh.
        dirty_ = false;
        lock.unlock();
        Refresh(dirty);
        last = std::chrono::steady_clock::now();
        lock.lock();
    }
}

void TopListCache::Refresh(bool force) {
    try {
        // Taken before the lists, so a commit during the read shows up as a changed version next
        // time.
        const std::uint64_t version = storage_->DataVersion();
        if (force || version != dataVersion_ || !snapshot_.load()) {
            const TopLists lists = storage_->ReadTopLists(kMaxListLimit);
            auto snapshot = std::make_shared<Snapshot>();
            snapshot->world = RankingText(WorldTop(lists, kMaxListLimit));
            snapshot->wins = RankingText(lists.wins);
            for (const auto& [code, entries] : lists.countries)
                snapshot->countries.emplace(code, RankingText(entries));
            snapshot_.store(std::move(snapshot), std::memory_order_release);
            published_.fetch_add(1, std::memory_order_release);
            dataVersion_ = version;
        }
        // Also reached when the version was unchanged and nothing was read, so Fresh() tells
        // whether storage still answers, not how old the lists are.
        lastGoodNs_.store(SteadyNs(), std::memory_order_relaxed);
        if (failing_) log_.Info("ranking cache refresh works again");
        failing_ = false;
    } catch (const StorageError& e) {
        if (!snapshot_.load()) throw;  // the first read: the server cannot start without it
        if (!failing_)
            log_.Error(std::string("ranking cache refresh failed, serving the last lists: ") + e.what());
        failing_ = true;
    }
}

}  // namespace fl::server
