// Size, time, rate and connection limits of the real server, and shutdown with posts in flight.
#include <gtest/gtest.h>
#include <sqlite3.h>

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

TEST_F(LimitsTest, APostWaitingForTheWriterLongerThanTheRequestTimeoutIsStillAnswered) {
    // The timeout bounds receiving a request and writing its answer, not the wait for the disk.
    Start([](ServerOptions& o) { o.limits.timeout = std::chrono::milliseconds(200); });
    sqlite3* holder = nullptr;  // the database's write lock keeps the post waiting until let go
    ASSERT_EQ(sqlite3_open(database_.Location().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    TestClient client(Port());
    const std::string form = PlayerPost{}.Form();
    ASSERT_TRUE(client.Send("POST /PostScoreFL.php HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                            std::to_string(form.size()) + "\r\n\r\n" + form));
    std::this_thread::sleep_for(std::chrono::seconds(1));  // five timeouts
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    const auto reply = client.ReadReply(kPatience);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "Done");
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

// Behind a load balancer every player arrives from the balancer's address; the balancer names the
// player in X-Forwarded-For. The test plays the balancer (127.0.0.1) and its players.
std::string ForwardedFor(const std::string& client) {
    return "X-Forwarded-For: " + client + "\r\n";
}

TEST_F(LimitsTest, ABalancersConnectionsAreNotCappedPerAddress) {
    Start([](ServerOptions& o) {
        o.limits.maxConnectionsPerAddress = 4;
        o.trustedProxies = {"127.0.0.1"};
    });
    std::vector<std::unique_ptr<TestClient>> upstream;
    for (int i = 0; i < 12; ++i) upstream.push_back(std::make_unique<TestClient>(Port()));
    for (int i = 0; i < 12; ++i) {
        const auto reply =
            upstream[static_cast<std::size_t>(i)]->Post("/GetScoreFL.php", "table=useFerrolane&limit=1",
                                                        ForwardedFor("203.0.113." + std::to_string(i + 1)));
        ASSERT_TRUE(reply) << "balancer connection " << i << " was closed";
        EXPECT_EQ(reply->status, 200);
    }
    // A client that is not the balancer is still capped.
    std::vector<std::unique_ptr<TestClient>> direct;
    for (int i = 0; i < 4; ++i) {
        direct.push_back(std::make_unique<TestClient>(Port(), "127.0.0.2"));
        ASSERT_TRUE(direct.back()->Post("/GetScoreFL.php", "table=useFerrolane&limit=1"));
    }
    TestClient fifth(Port(), "127.0.0.2");
    EXPECT_TRUE(fifth.WaitForClose(kPatience));
}

TEST_F(LimitsTest, BehindABalancerTheRateLimitCountsEachForwardedClient) {
    Start([](ServerOptions& o) {
        o.limits.requestsPerSecond = 0.0001;
        o.limits.requestBurst = 3;
        o.trustedProxies = {"127.0.0.1"};
    });
    TestClient balancer(Port());
    const auto status = [&](const std::string& client) {
        return balancer.Post("/GetScoreFL.php", "table=useFerrolane&limit=1", ForwardedFor(client))->status;
    };
    std::vector<int> first;
    for (int i = 0; i < 4; ++i) first.push_back(status("198.51.100.7"));
    EXPECT_EQ(first, (std::vector<int>{200, 200, 200, 429}));
    // Another player behind the same balancer has requests of their own; so does the balancer's own
    // address, and a forwarded chain counts the address the balancer saw.
    EXPECT_EQ(status("198.51.100.8"), 200);
    EXPECT_EQ(status("10.1.2.3, 198.51.100.9"), 200);
    EXPECT_EQ(status("198.51.100.7, 198.51.100.9"), 200);
    EXPECT_EQ(balancer.Post("/GetScoreFL.php", "table=useFerrolane&limit=1")->status, 200);
    // A client that is not the balancer cannot choose whom it counts as.
    TestClient spoofer(Port(), "127.0.0.3");
    std::vector<int> spoofed;
    for (int i = 0; i < 4; ++i)
        spoofed.push_back(spoofer
                              .Post("/GetScoreFL.php", "table=useFerrolane&limit=1",
                                    ForwardedFor("198.51.100." + std::to_string(20 + i)))
                              ->status);
    EXPECT_EQ(spoofed, (std::vector<int>{200, 200, 200, 429}));
}

TEST_F(LimitsTest, BehindABalancerEachForwardedClientHasItsOwnCapOnRequestsInFlight) {
    // The cap on a player's connections becomes a cap on the requests a player has open at once,
    // since the balancer carries many players on each of its connections.
    Start([](ServerOptions& o) {
        o.limits.maxConnectionsPerAddress = 2;
        o.trustedProxies = {"127.0.0.1"};
    });
    // Holding the database's write lock keeps every post in flight until the test lets go.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(database_.Location().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<std::unique_ptr<TestClient>> upstream;
    const char* clients[] = {"198.51.100.1", "198.51.100.1", "198.51.100.1", "198.51.100.2"};
    for (int i = 0; i < 4; ++i) {
        upstream.push_back(std::make_unique<TestClient>(Port()));
        PlayerPost post;
        post.id = "in-flight-" + std::to_string(i);
        const std::string form = post.Form();
        ASSERT_TRUE(
            upstream.back()->Send("POST /PostScoreFL.php HTTP/1.1\r\nHost: x\r\n" + ForwardedFor(clients[i]) +
                                  "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form));
    }
    // One of the first player's three posts is refused while the other two are in flight.
    int refused = -1;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (refused < 0 && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 3 && refused < 0; ++i) {
            const auto reply =
                upstream[static_cast<std::size_t>(i)]->ReadReply(std::chrono::milliseconds(20));
            if (reply) {
                EXPECT_EQ(reply->status, 429) << i;
                refused = i;
            }
        }
    }
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    ASSERT_GE(refused, 0) << "no post was refused";
    for (int i = 0; i < 4; ++i) {
        if (i == refused) continue;
        const auto reply = upstream[static_cast<std::size_t>(i)]->ReadReply(kPatience);
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->body, "Done") << i;
    }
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
    // A head the server has not read yet is an idle connection to the stop, not a request in
    // flight: on a busy machine the request threads may not have come to them yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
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
