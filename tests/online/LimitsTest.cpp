// Limits of the race endpoint over real sockets: oversized and flooding clients are closed (and a
// racer closed so forfeits), a racer at the game's own rate is not, nor one whose client stalled, a
// missing hello, an idle lobby client and a half-open connection time out, and the client gives up
// a server gone silent.
#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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
    // Sent as raw frames: the client's own queue would keep only the newest state of a backlog.
    for (std::uint32_t i = 0; i < 500; ++i)
        ann_->Client().SendRaw(Encode(ClientMessage(RunState{i, i, i, 0, 1, 0})), false);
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

// A racer whose client could not write for a while (its thread stalled on a loaded machine) while
// the game went on handing it states and pictures: what goes out after the stall is the newest of
// each, not the backlog in one burst, so it stays within the server's limit and in the race.
TEST_F(RaceLimitsTest, ARacerWhoseClientStalledSendsTheNewestStateAndPictureNotTheBacklog) {
    // Ann's client runs on a thread the test stops and starts again: the stall.
    struct Io {
        boost::asio::io_context ioc;
        std::thread thread;
        void Run() {
            ioc.restart();
            thread = std::thread([this] {
                auto work = boost::asio::make_work_guard(ioc);
                ioc.run();
            });
        }
        void Stall() {
            ioc.stop();
            if (thread.joinable()) thread.join();
        }
        ~Io() { Stall(); }
    } io;
    auto run = [&] { io.Run(); };
    auto stall = [&] { io.Stall(); };
    RaceClient ann({}, &io.ioc);
    run();
    Hello hello;
    hello.id = "dev-ann";
    hello.key = KeyFor(hello.id);
    hello.name = "Ann";
    ann.Connect("127.0.0.1", Port(), "/race", hello);
    auto next = [&](auto pick) {
        for (auto until = std::chrono::steady_clock::now() + kPatience;
             std::chrono::steady_clock::now() < until;)
            if (auto event = ann.Wait(std::chrono::milliseconds(100));
                event && event->kind == ClientEvent::Kind::Message && pick(event->message))
                return true;
        return false;
    };
    ASSERT_TRUE(next([](const ServerMessage& m) { return std::holds_alternative<Welcome>(m); }));
    bob_ = Welcomed("dev-bob", "Bob");
    ann.Send(Search{});
    ASSERT_TRUE(next([](const ServerMessage& m) { return std::holds_alternative<Searching>(m); }));
    bob_->Client().Send(Search{});
    ASSERT_TRUE(next([](const ServerMessage& m) { return std::holds_alternative<RaceStart>(m); }));
    ASSERT_TRUE(bob_->Next<RaceStart>());

    stall();
    constexpr std::uint32_t kBacklog = 150;  // 7.5 s of a racer's traffic: far past the burst allowed
    for (std::uint32_t i = 0; i < kBacklog; ++i) {
        ann.Send(RunState{i, i * 100, i, 0, 1, 0});
        ann.SendPicture(TestPicture(static_cast<int>(i % 16)));
    }
    run();
    // The first state may already be on its way when the rest come; after it, only the newest.
    std::vector<std::uint32_t> states;
    while (const auto state = bob_->NextRivalState(std::chrono::milliseconds(states.empty() ? 5000 : 500)))
        states.push_back(state->seq);
    ASSERT_FALSE(states.empty());
    EXPECT_LE(states.size(), 2u);
    EXPECT_EQ(states.back(), kBacklog - 1) << "the newest state went out";
    int pictures = 0;
    while (bob_->NextPicture(std::chrono::milliseconds(pictures == 0 ? 5000 : 300))) ++pictures;
    EXPECT_GE(pictures, 1);
    EXPECT_LE(pictures, 2);
    ann.Send(RunEnded{});  // still in the race: its end is the rival's win, not a limit broken
    const auto verdict = bob_->Next<RaceVerdict>();
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->verdict, Verdict::Win);
    EXPECT_EQ(verdict->reason, "rival-ended");
    stall();
}

// The other way round: a server that took the connection and then went silent (its machine gone,
// the network cut: no close, no answer to a ping) is given up by the client within seconds, so a
// game in a race reaches its verdict instead of waiting for one forever.
TEST(RaceClientTest, AServerThatHasGoneSilentIsGivenUp) {
    namespace websocket = boost::beast::websocket;
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor acceptor(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    std::unique_ptr<websocket::stream<boost::asio::ip::tcp::socket>> silent;
    std::thread server([&] {
        boost::asio::ip::tcp::socket socket(ioc);
        acceptor.accept(socket);
        silent = std::make_unique<websocket::stream<boost::asio::ip::tcp::socket>>(std::move(socket));
        silent->accept();  // the upgrade, then nothing is ever read or answered
    });
    RaceClient client;
    client.Connect("127.0.0.1", acceptor.local_endpoint().port(), "/race", std::nullopt);
    const auto start = std::chrono::steady_clock::now();
    bool opened = false, closed = false;
    while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        if (auto event = client.Wait(std::chrono::milliseconds(200))) {
            opened = opened || event->kind == ClientEvent::Kind::Opened;
            closed = event->kind == ClientEvent::Kind::Closed;
        }
    server.join();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed) << "still waiting after 30 s";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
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
    // As raw frames: the client's own queue would keep only the newest picture of a backlog.
    const std::string bytes(picture.begin(), picture.end());
    for (int i = 0; i < kSent; ++i) ann->Client().SendRaw(bytes, true);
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
