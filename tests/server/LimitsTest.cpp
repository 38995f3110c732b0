// Size, time, rate and connection limits of the real server, and shutdown with posts in flight.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "server/Storage.h"
#include "tests/server/TestServer.h"

namespace fl::server::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // only bounds a broken server; never a timing check

class LimitsTest : public ::testing::Test {
  protected:
    void Start(const std::function<void(ServerOptions&)>& adjust = {}) {
        server_ = std::make_unique<TestServer>(database_.Location(), adjust);
    }
    std::uint16_t Port() const { return server_->Port(); }

    TestDatabase database_{Backend::Sqlite};
    std::unique_ptr<TestServer> server_;
};

TEST_F(LimitsTest, OversizedRequestsAreRefusedAndClosed) {
    Start();
    const std::string body = "table=useFerrolane&limit=30&pad=" + std::string(8000, 'x');
    struct Case {
        std::string raw;
        int status;
    };
    const Case cases[] = {
        {"POST /GetScoreFL.php HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\n\r\n" + body,
         413},
        {"POST /GetScoreFL.php HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(9000, 'y') +
             "\r\nContent-Length: 0\r\n\r\n",
         431},
        {"POST /GetScoreFL.php HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999\r\n\r\n", 400},
        {"BREW /pot HTTP/9.9\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        TestClient client(Port());
        const auto reply = client.Exchange(c.raw);
        ASSERT_TRUE(reply) << c.raw.substr(0, 60);
        EXPECT_EQ(reply->status, c.status) << c.raw.substr(0, 60);
        EXPECT_EQ(reply->body, "null");
        EXPECT_TRUE(client.WaitForClose(kPatience));
    }
    EXPECT_EQ(WorldList(Port()), "null");  // and the server still serves
}

TEST_F(LimitsTest, SlowAndIdleConnectionsAreClosed) {
    Start([](ServerOptions& o) { o.limits.timeout = std::chrono::seconds(1); });
    TestClient idle(Port());
    TestClient slow(Port());
    ASSERT_TRUE(slow.Send("POST /GetScoreFL.php HTTP/1.1\r\nHost: x\r\nContent-Length: 40\r\n\r\ntable="));
    EXPECT_TRUE(slow.WaitForClose(kPatience));
    EXPECT_TRUE(idle.WaitForClose(kPatience));
    // The connection closes before the server's read handler runs and logs: wait for the line.
    EXPECT_TRUE(server_->WaitForLogLine("too slow", kPatience));
}

TEST_F(LimitsTest, RequestsPerAddressAreRateLimited) {
    // A refill this slow never adds a token during the test: exactly the burst gets through.
    Start([](ServerOptions& o) {
        o.limits.requestsPerSecond = 0.0001;
        o.limits.requestBurst = 3;
    });
    TestClient client(Port());
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) {
        const auto reply = client.Post("/GetScoreFL.php", "table=useFerrolane&limit=30");
        ASSERT_TRUE(reply);
        statuses.push_back(reply->status);
        if (reply->status == 429) {
            EXPECT_EQ(reply->body, "null");
        }
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
}

TEST_F(LimitsTest, HealthProbesAreNotRateLimitedAndCostPlayersNothing) {
    Start([](ServerOptions& o) {
        o.limits.requestsPerSecond = 0.0001;
        o.limits.requestBurst = 3;
    });
    TestClient probe(Port());  // a balancer probes far more often than a player posts
    for (int i = 0; i < 100; ++i) {
        const auto reply = probe.Get("/healthz");
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << "probe " << i;
        EXPECT_EQ(reply->body, "ok");
    }
    TestClient player(Port());  // same address: the probes took none of its requests
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i)
        statuses.push_back(player.Post("/GetScoreFL.php", "table=useFerrolane&limit=30")->status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429}));
}

TEST_F(LimitsTest, ConnectionsPerAddressAreCapped) {
    Start([](ServerOptions& o) { o.limits.maxConnectionsPerAddress = 2; });
    TestClient first(Port());
    TestClient second(Port());
    ASSERT_TRUE(first.Post("/GetScoreFL.php", "table=useFerrolane&limit=1"));
    ASSERT_TRUE(second.Post("/GetScoreFL.php", "table=useFerrolane&limit=1"));
    TestClient third(Port());
    EXPECT_TRUE(third.WaitForClose(kPatience));
    EXPECT_EQ(first.Post("/GetScoreFL.php", "table=useFerrolane&limit=1")->body, "null");
}

TEST_F(LimitsTest, StopDropsRequestsThatNeverFinishArriving) {
    // Nothing but the shutdown itself may end these connections: no request timeout, no grace limit.
    Start([](ServerOptions& o) {
        o.limits.timeout = std::chrono::hours(1);
        o.shutdownGrace = std::chrono::hours(1);
    });
    const std::string head = "POST /GetScoreFL.php HTTP/1.1\r\nHost: x\r\nContent-Length: 27\r\n\r\n";
    auto stalled = std::make_unique<TestClient>(Port());
    TestClient finishing(Port());
    TestClient idle(Port());
    ASSERT_TRUE(stalled->Send(head + "table=useF"));
    ASSERT_TRUE(finishing.Send(head + "table=useF"));
    ASSERT_TRUE(idle.Post("/GetScoreFL.php", "table=useFerrolane&limit=1"));
    auto stopped = std::async(std::launch::async, [&] { server_->Server().Stop(); });
    ASSERT_TRUE(finishing.Send("errolane&limit=30"));  // a request in flight is still answered
    const auto answer = finishing.ReadReply(kPatience);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "null");
    EXPECT_TRUE(idle.WaitForClose(kPatience));
    EXPECT_TRUE(stalled->WaitForClose(kPatience));
    const bool finished = stopped.wait_for(kPatience) == std::future_status::ready;
    EXPECT_TRUE(finished) << "Stop waits for a request that never finishes arriving";
    stalled.reset();  // lets a server that waits for it stop, so the test ends either way
}

TEST_F(LimitsTest, StopAnswersPostsInFlightAndKeepsEveryDone) {
    Start();
    std::atomic<int> done{0};
    std::vector<std::vector<std::string>> confirmed(4);
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t) {
        clients.emplace_back([&, t] {
            try {
                TestClient client(Port());
                for (int n = 0;; ++n) {
                    PlayerPost post;
                    post.id = "c" + std::to_string(t) + "-" + std::to_string(n);
                    post.score = std::to_string(n + 1);
                    const auto reply = client.Post("/PostScoreFL.php", post.Form());
                    if (!reply) return;  // the server closed the connection while stopping
                    if (reply->body == "Done") {
                        confirmed[static_cast<std::size_t>(t)].push_back(post.id);
                        ++done;
                    }
                    if (reply->closeAfter) return;
                }
            } catch (const std::exception&) {  // connecting after the server stopped
            }
        });
    }
    while (done < 200) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server_->Server().Stop();
    for (auto& client : clients) client.join();
    auto storage = OpenStorage(database_.Location());
    for (const auto& ids : confirmed)
        for (const std::string& id : ids) EXPECT_TRUE(storage->FindPlayer(id)) << id;
}

}  // namespace
}  // namespace fl::server::test
