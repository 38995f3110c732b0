// A score server with the race endpoint (a short countdown and silence limit, so races are quick
// to test), two players put into a race by matchmaking, and the stored totals of a player.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/Storage.h"
#include "tests/online/RaceHarness.h"
#include "tests/server/TestServer.h"

namespace fl::race::test {

class RaceFixture : public ::testing::Test {
  protected:
    explicit RaceFixture(const std::function<void(server::ServerOptions&)>& adjust = {})
        : db_(server::test::Backend::Sqlite), server_(db_.Location(), [&](server::ServerOptions& o) {
              o.race.countdown = std::chrono::milliseconds(100);
              o.race.silenceLimit = std::chrono::milliseconds(1000);
              if (adjust) adjust(o);
          }) {}

    std::uint16_t Port() { return server_.Port(); }

    std::unique_ptr<Player> Welcomed(const std::string& id, const std::string& name) {
        auto player = std::make_unique<Player>(Port(), id, name);
        EXPECT_TRUE(player->Next<Welcome>()) << id;
        return player;
    }
    // Ann and Bob, searching, paired into one race.
    void Race() {
        ann_ = Welcomed("dev-ann", "Ann");
        bob_ = Welcomed("dev-bob", "Bob");
        ann_->Client().Send(Search{});
        ASSERT_TRUE(ann_->Next<Searching>());
        bob_->Client().Send(Search{});
        const auto a = ann_->Next<RaceStart>();
        const auto b = bob_->Next<RaceStart>();
        ASSERT_TRUE(a && b);
        race_ = a->race;
    }
    static void ExpectVerdict(Player& p, Verdict verdict, const std::string& reason, std::uint64_t race) {
        const auto v = p.Next<RaceVerdict>();
        ASSERT_TRUE(v) << p.Id() << " " << reason;
        EXPECT_EQ(v->verdict, verdict) << p.Id();
        EXPECT_EQ(v->reason, reason) << p.Id();
        EXPECT_EQ(v->race, race);
    }
    // The player's stored row, waiting until `ready` holds for it (verdicts are stored by the
    // writer soon after they are sent).
    server::PlayerRecord Stored(const std::string& id,
                                const std::function<bool(const server::PlayerRecord&)>& ready) {
        auto storage = server::OpenStorage(db_.Location());
        std::optional<server::PlayerRecord> found;
        for (int attempt = 0; attempt < 200; ++attempt) {
            found = storage->FindPlayer(id);
            if (found && ready(*found)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        EXPECT_TRUE(found) << id;
        return found.value_or(server::PlayerRecord{});
    }
    // Sends a state every 100 ms from another thread while it lives, as a running game does.
    class Runner {
      public:
        explicit Runner(Player& p)
            : thread_([this, &p] {
                  std::uint32_t seq = 0;
                  while (!stop_) {
                      p.Client().Send(RunState{seq, seq * 100, seq * 10, 0, 1, 0});
                      ++seq;
                      std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  }
              }) {}
        ~Runner() {
            stop_ = true;
            thread_.join();
        }

      private:
        std::atomic<bool> stop_{false};
        std::thread thread_;
    };

    server::test::TestDatabase db_;
    server::test::TestServer server_;
    std::unique_ptr<Player> ann_;
    std::unique_ptr<Player> bob_;
    std::uint64_t race_ = 0;
};

}  // namespace fl::race::test
