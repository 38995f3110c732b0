// Wiring of storage, writer, cache and offers, and the answers that need no storage access.
#include "server/ScoreService.h"

#include "server/ScoreRules.h"
#include "server/ThreadName.h"

namespace fl::server {
namespace {

Offers LoadOffers(const std::filesystem::path& file) {
    return file.empty() ? Offers{} : Offers::Load(file);
}

}  // namespace

ScoreService::ScoreService(const ServerOptions& options, ServerLog& log)
    : log_(log),
      offers_(LoadOffers(options.offersFile)),
      limiter_(options.limits.requestsPerSecond, options.limits.requestBurst,
               options.limits.maxConnectionsPerAddress),
      cacheRefresh_(options.cacheRefresh),
      summaryInterval_(options.summaryInterval) {
    auto writerStorage = OpenStorage(options.database);
    writerStorage->Migrate();
    if (writerStorage->NeedsMaintenance()) maintenance_ = OpenStorage(options.database);
    cache_ = std::make_unique<TopListCache>(OpenStorage(options.database), log_, options.cacheRefresh);
    std::function<void()> betweenBatches;
    if (maintenance_)
        betweenBatches = [maintenance = maintenance_.get()] { maintenance->MaintainBetweenWrites(); };
    writer_ = std::make_unique<PostWriter>(
        std::move(writerStorage), log_, options.limits.maxQueuedPosts,
        [cache = cache_.get()] { cache->Invalidate(); }, std::move(betweenBatches));
    housekeeping_ = std::thread([this] {
        NameThisThread("fl-housekeeping");
        YieldToWriter(8);
        Housekeeping();
    });
}

ScoreService::~ScoreService() {
    Stop();
}

ServiceAnswer ScoreService::Answer(const Call& call, TopListCache::Reader& reader) const {
    if (const auto* refusal = std::get_if<Refusal>(&call))
        return {refusal->status, std::string(refusal->answer)};
    if (const auto* list = std::get_if<ListQuery>(&call)) return {200, reader.Answer(*list)};
    if (const auto* offer = std::get_if<OfferQuery>(&call)) {
        const std::int64_t day = Offers::DayNumber(std::chrono::system_clock::now());
        return {200, offer->kind == OfferKind::Mission ? offers_.MissionRecord(day)
                                                       : offers_.ChallengeRecord(day)};
    }
    if (std::holds_alternative<HealthQuery>(call))
        return Healthy() ? ServiceAnswer{200, "ok"} : ServiceAnswer{503, "unhealthy"};
    return {500, std::string(kNullAnswer)};  // posts go through SubmitPost
}

bool ScoreService::SubmitPost(ScorePost post, PostWriter::Completion done, AnswerQueue* queue) {
    try {
        PrepareClaim(post);  // here, on the request thread, so the single writer has less to do
    } catch (const std::exception& e) {
        log_.Error(std::string("post for ") + post.idUser + " refused: " + e.what());
        return false;
    }
    return writer_->Submit(std::move(post), std::move(done), queue);
}

bool ScoreService::Healthy() const {
    // A cache that missed several refreshes in a row means storage is failing.
    return writer_->Healthy() && cache_->Fresh(std::max(cacheRefresh_ * 5, std::chrono::milliseconds(5000)));
}

void ScoreService::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (housekeeping_.joinable()) housekeeping_.join();
    writer_->Stop();  // answers every post already queued
    cache_->Stop();
    if (maintenance_) maintenance_->Maintain();
}

void ScoreService::Housekeeping() {
    using Clock = std::chrono::steady_clock;
    auto nextSweep = Clock::now() + std::chrono::seconds(10);
    auto nextSummary = Clock::now() + summaryInterval_;
    std::unique_lock lock(mutex_);
    // Checkpoints run beside the commits; every half second, a page written many times in between
    // (random players land all over the indexes) is copied into the database file only once.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(500), [&] { return stopping_; })) {
        lock.unlock();
        try {
            if (maintenance_) maintenance_->Maintain();
        } catch (const std::exception& e) {
            log_.Error(std::string("storage upkeep failed: ") + e.what());
        }
        const auto now = Clock::now();
        if (now >= nextSweep) {
            limiter_.Sweep();
            nextSweep = now + std::chrono::seconds(10);
        }
        if (summaryInterval_.count() > 0 && now >= nextSummary) {
            log_.Summary();
            nextSummary = now + summaryInterval_;
        }
        lock.lock();
    }
}

}  // namespace fl::server
