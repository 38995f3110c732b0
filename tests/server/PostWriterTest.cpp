// The writer over a real SQLite file: a post is answered Done only after a sync of the log that
// began after the post's commit returned, a commit made while a sync hangs gets a sync of its own
// without waiting for it, and a failing sync answers the posts it covered as failed and stops the
// writer. The storage is the real one, watched (and for the failure case made to
// fail its sync) through a thin wrapper.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "server/PostWriter.h"
#include "server/SqliteStorage.h"
#include "tests/server/TestServer.h"

namespace fl::server {
namespace {

class WatchedStorage final : public Storage {
  public:
    explicit WatchedStorage(const std::string& path) : real_(path) { real_.Migrate(); }

    std::atomic<bool> failSyncs{false};
    std::atomic<int> syncs{0};
    std::function<void(int)> beforeSync;  // given the sync's number (from 1); set before the writer starts

    // The number of the commit that stored the id's latest post, and the last commit a finished
    // sync covered.
    int CommitOf(const std::string& id) {
        std::lock_guard lock(mutex_);
        return commitOf_.at(id);
    }
    int SyncedThrough() const { return syncedThrough_; }

    void Migrate() override {}
    void Begin() override { real_.Begin(); }
    void Commit() override {
        real_.Commit();
        ++commits_;
    }
    void Rollback() noexcept override { real_.Rollback(); }
    std::optional<PlayerRecord> FindPlayer(std::string_view id) override { return real_.FindPlayer(id); }
    bool InsertPlayer(const PlayerRecord& p) override { return real_.InsertPlayer(p); }
    void UpdatePlayer(const PlayerRecord& before, const PlayerRecord& after) override {
        real_.UpdatePlayer(before, after);
    }
    std::vector<bool> ApplyPosts(const std::vector<const ScorePost*>& posts, std::int64_t nowMs) override {
        {
            std::lock_guard lock(mutex_);
            for (const ScorePost* post : posts) commitOf_[post->idUser] = commits_ + 1;
        }
        return Storage::ApplyPosts(posts, nowMs);
    }
    bool DeferSyncs() override { return real_.DeferSyncs(); }
    void SyncCommits() override {
        const int covers = commits_;  // every commit that has returned before the sync begins
        const int number = ++syncs;
        if (beforeSync) beforeSync(number);
        if (failSyncs) throw StorageError("the disk is gone");
        real_.SyncCommits();
        // Syncs run side by side: keep the largest commit any finished sync covered.
        int seen = syncedThrough_.load();
        while (seen < covers && !syncedThrough_.compare_exchange_weak(seen, covers)) {
        }
    }
    TopLists ReadTopLists(int limit) override { return real_.ReadTopLists(limit); }
    std::uint64_t DataVersion() override { return real_.DataVersion(); }

  private:
    SqliteStorage real_;
    std::atomic<int> commits_{0};
    std::atomic<int> syncedThrough_{0};
    std::mutex mutex_;
    std::map<std::string, int> commitOf_;
};

ScorePost Post(const std::string& id) {
    ScorePost post;
    post.idUser = id;
    post.name = "N";
    post.avatar = "Null";
    post.country = "DE";
    post.score = 10;
    return post;
}

TEST(PostWriter, APostIsDoneOnlyOnceASyncBegunAfterItsCommitHasReturned) {
    test::TestDatabase database(test::Backend::Sqlite);
    auto owned = std::make_unique<WatchedStorage>(database.Location());
    WatchedStorage& storage = *owned;
    ServerLog log([](std::string_view) {});
    PostWriter writer(std::move(owned), log, 100000, {});
    std::atomic<int> done{0};
    std::atomic<int> early{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t) {
        clients.emplace_back([&, t] {
            for (int n = 0; n < 500; ++n) {
                const std::string id = "p" + std::to_string(t) + "-" + std::to_string(n);
                ASSERT_TRUE(writer.Submit(Post(id), [&, id](PostOutcome outcome) {
                    EXPECT_EQ(outcome, PostOutcome::Done);
                    if (storage.SyncedThrough() < storage.CommitOf(id)) ++early;
                    ++done;
                }));
            }
        });
    }
    for (auto& client : clients) client.join();
    writer.Stop();
    EXPECT_EQ(done, 2000);
    EXPECT_EQ(early, 0) << "posts answered before their commit was synced";
    EXPECT_GT(storage.syncs, 0);
    auto check = OpenStorage(database.Location());
    EXPECT_TRUE(check->FindPlayer("p3-499"));
}

// A post committed while the sync before it hangs on the disk gets a sync of its own at once: it is
// answered (durably) before the slow sync returns, instead of waiting for it and then for another.
TEST(PostWriter, ACommitMadeDuringASlowSyncIsSyncedWithoutWaitingForIt) {
    test::TestDatabase database(test::Backend::Sqlite);
    auto owned = std::make_unique<WatchedStorage>(database.Location());
    WatchedStorage& storage = *owned;
    std::promise<void> slowSyncBegan;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    storage.beforeSync = [&](int number) {
        if (number != 1) return;
        slowSyncBegan.set_value();
        released.wait_for(std::chrono::seconds(20));
    };
    ServerLog log([](std::string_view) {});
    PostWriter writer(std::move(owned), log, 100000, {});
    std::promise<PostOutcome> first;
    std::promise<PostOutcome> second;
    ASSERT_TRUE(writer.Submit(Post("slow"), [&](PostOutcome o) { first.set_value(o); }));
    slowSyncBegan.get_future().wait();
    ASSERT_TRUE(writer.Submit(Post("beside"), [&](PostOutcome o) { second.set_value(o); }));
    auto secondAnswer = second.get_future();
    ASSERT_EQ(secondAnswer.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the second post waited for the slow sync";
    EXPECT_EQ(secondAnswer.get(), PostOutcome::Done);
    EXPECT_GE(storage.SyncedThrough(), storage.CommitOf("beside"));
    auto firstAnswer = first.get_future();
    EXPECT_EQ(firstAnswer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
        << "answered before its sync returned";
    release.set_value();
    EXPECT_EQ(firstAnswer.get(), PostOutcome::Done);
    writer.Stop();
}

TEST(PostWriter, AFailedSyncAnswersItsPostsFailedAndStopsTheWriter) {
    test::TestDatabase database(test::Backend::Sqlite);
    auto owned = std::make_unique<WatchedStorage>(database.Location());
    WatchedStorage& storage = *owned;
    std::vector<std::string> lines;
    std::mutex linesMutex;
    ServerLog log([&](std::string_view line) {
        std::lock_guard lock(linesMutex);
        lines.emplace_back(line);
    });
    PostWriter writer(std::move(owned), log, 100000, {});
    std::promise<PostOutcome> first;
    ASSERT_TRUE(writer.Submit(Post("before"), [&](PostOutcome o) { first.set_value(o); }));
    EXPECT_EQ(first.get_future().get(), PostOutcome::Done);
    storage.failSyncs = true;
    std::promise<PostOutcome> second;
    ASSERT_TRUE(writer.Submit(Post("during"), [&](PostOutcome o) { second.set_value(o); }));
    EXPECT_EQ(second.get_future().get(), PostOutcome::Failed);
    EXPECT_FALSE(writer.Healthy());
    EXPECT_FALSE(writer.Submit(Post("after"), [](PostOutcome) {}));  // nothing more is taken
    writer.Stop();
    std::lock_guard lock(linesMutex);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("sync failed") != std::string::npos; }));
}

}  // namespace
}  // namespace fl::server
