// Limits of the race endpoint over real sockets: oversized and flooding clients are closed (and a
// racer closed so forfeits), a racer at the game's own rate is not, a missing hello, an idle lobby
// client and a half-open connection time out.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "tests/online/RaceFixture.h"
#include "tests/server/TestClient.h"

namespace fl::race::test {
namespace {

class RaceLimitsTest : public RaceFixture {
  protected:
    RaceLimitsTest()
        : RaceFixture([](server::ServerOptions& o) {
              o.race.helloTimeout = std::chrono::milliseconds(400);
              o.race.idleTimeout = std::chrono::milliseconds(800);
              o.race.pingTimeout = std::chrono::milliseconds(600);
          }) {}
};

TEST_F(RaceLimitsTest, AnOversizedMessageClosesTheConnection) {
    auto p = Welcomed("dev-big", "Big");
    p->Client().SendRaw(std::string(kMaxMessageBytes + 1, 'x'), true);
    EXPECT_TRUE(p->WaitClosed());
    EXPECT_TRUE(server_.WaitForLogLine("message too large", kPatience));
}

TEST_F(RaceLimitsTest, AnOversizedRacerForfeits) {
    Race();
    ann_->Client().SendRaw("{\"t\":\"state\",\"pad\":\"" + std::string(kMaxMessageBytes, 'x') + "\"}", false);
    EXPECT_TRUE(ann_->WaitClosed());
    ExpectVerdict(*bob_, Verdict::Win, "rival-left", race_);
    EXPECT_EQ(Stored("dev-ann", [](const server::PlayerRecord& r) { return r.fails > 0; }).fails, 1);
}

TEST_F(RaceLimitsTest, AFloodingClientIsClosed) {
    auto p = Welcomed("dev-flood", "Flood");
    for (int i = 0; i < 500; ++i) p->Client().Send(ListRooms{});
    EXPECT_TRUE(p->WaitClosed());
    EXPECT_EQ(p->ClosedWhy(), "too many messages");
    EXPECT_TRUE(server_.WaitForLogLine("too many messages", kPatience));
}

TEST_F(RaceLimitsTest, AFloodingRacerForfeitsAndTheRivalKeepsItsConnection) {
    Race();
    for (std::uint32_t i = 0; i < 500; ++i) ann_->Client().Send(RunState{i, i, i, 0, 1, 0});
    EXPECT_TRUE(ann_->WaitClosed());
    ExpectVerdict(*bob_, Verdict::Win, "rival-left", race_);
    bob_->Client().Send(ListRooms{});
    EXPECT_TRUE(bob_->Next<RoomList>());
}

TEST_F(RaceLimitsTest, ARacerAtTheGamesRateIsNeverLimited) {
    Race();
    // States and pictures ten times a second each, for three seconds, from both sides.
    for (std::uint32_t i = 0; i < 30; ++i) {
        for (Player* p : {ann_.get(), bob_.get()}) {
            p->Client().Send(RunState{i, i * 100, i, 0, 1, 0});
            p->Client().SendPicture(TestPicture(static_cast<int>(i)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    int states = 0;
    while (bob_->NextRivalState(std::chrono::milliseconds(500))) ++states;
    EXPECT_EQ(states, 30);
    EXPECT_FALSE(ann_->Closed());
    EXPECT_FALSE(bob_->Closed());
}

TEST_F(RaceLimitsTest, AClientThatNeverSaysHelloIsClosed) {
    Player p(Port(), "dev-quiet", "Quiet", {}, false);
    EXPECT_TRUE(p.WaitClosed());
    EXPECT_EQ(p.ClosedWhy(), "no hello");
}

TEST_F(RaceLimitsTest, AnIdleLobbyClientIsClosedAndOneThatAsksIsNot) {
    auto idle = Welcomed("dev-idle", "Idle");
    auto busy = Welcomed("dev-busy", "Busy");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1600);
    while (std::chrono::steady_clock::now() < until) {
        busy->Client().Send(ListRooms{});
        ASSERT_TRUE(busy->Next<RoomList>());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(idle->WaitClosed());
    EXPECT_EQ(idle->ClosedWhy(), "idle");
    EXPECT_FALSE(busy->Closed());
}

TEST_F(RaceLimitsTest, AHalfOpenConnectionTimesOut) {
    // A client that upgrades and then never answers anything (its pings included).
    server::test::TestClient raw(Port());
    ASSERT_TRUE(
        raw.Send("GET /race HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"));
    EXPECT_TRUE(raw.WaitForClose(std::chrono::seconds(5)));
}

TEST_F(RaceLimitsTest, AThirdConnectionOfAnAddressOverItsCapIsRefused) {
    // The race endpoint shares the score server's per-address connection cap.
    server::test::TestServer capped(db_.Folder() / "capped.db",
                                    [](server::ServerOptions& o) { o.limits.maxConnectionsPerAddress = 2; });
    Player a(capped.Port(), "dev-c1", "A");
    Player b(capped.Port(), "dev-c2", "B");
    ASSERT_TRUE(a.Next<Welcome>());
    ASSERT_TRUE(b.Next<Welcome>());
    Player c(capped.Port(), "dev-c3", "C");
    EXPECT_TRUE(c.WaitClosed());
    EXPECT_FALSE(a.Closed());
}

// A racer whose client stops reading (its handler blocks) while the rival sends pictures as fast as
// it can: no message rate cap, a small queue cap, no silence limit in reach.
class SlowReaderTest : public RaceFixture {
  protected:
    SlowReaderTest()
        : RaceFixture([](server::ServerOptions& o) {
              o.race.messagesPerSecond = 0;
              o.race.maxQueuedBytes = 32 * 1024;
              o.race.silenceLimit = std::chrono::seconds(60);
          }) {}
};

TEST_F(SlowReaderTest, RelaysBeyondTheCapAreDroppedAndTheVerdictStillArrives) {
    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false;
    bool welcomed = false;
    bool racing = false;
    std::optional<RaceVerdict> verdict;
    int pictures = 0;
    RaceClient bob([&](ClientEvent e) {
        std::unique_lock lock(mutex);
        if (e.kind == ClientEvent::Kind::Picture) {
            ++pictures;
            changed.wait(lock, [&] { return reading; });  // stops reading until let go
        } else if (e.kind == ClientEvent::Kind::Message) {
            if (std::holds_alternative<Welcome>(e.message)) welcomed = true;
            if (std::holds_alternative<RaceStart>(e.message)) racing = true;
            if (const auto* v = std::get_if<RaceVerdict>(&e.message)) verdict = *v;
        }
        changed.notify_all();
    });
    Hello hello;
    hello.id = "dev-bob";
    hello.key = KeyFor("dev-bob");
    hello.name = "Bob";
    bob.Connect("127.0.0.1", Port(), "/race", hello);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kPatience, [&] { return welcomed; }));
    }
    auto ann = Welcomed("dev-ann", "Ann");
    ann->Client().Send(Search{});
    ASSERT_TRUE(ann->Next<Searching>());
    bob.Send(Search{});
    ASSERT_TRUE(ann->Next<RaceStart>());
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kPatience, [&] { return racing; }));
    }
    // Far more than the loopback's buffers and the queue cap hold: 8 MB of pictures.
    constexpr int kSent = 4000;
    const auto picture = TestPicture();
    for (int i = 0; i < kSent; ++i) ann->Client().SendPicture(picture);
    // The sender is not held up or closed: its own messages are answered.
    ann->Client().Send(ListRooms{});
    ASSERT_TRUE(ann->Next<RoomList>(std::chrono::seconds(20)));
    ann->Client().Send(RunEnded{});
    ExpectVerdict(*ann, Verdict::Lose, "ended", 1);
    {
        std::unique_lock lock(mutex);
        reading = true;
        changed.notify_all();
        // The verdict is never dropped, whatever was dropped before it.
        ASSERT_TRUE(changed.wait_for(lock, kPatience, [&] { return verdict.has_value(); }));
        EXPECT_EQ(verdict->verdict, Verdict::Win);
        EXPECT_LT(pictures, kSent);
    }
    EXPECT_FALSE(ann->Closed());
}

}  // namespace
}  // namespace fl::race::test
