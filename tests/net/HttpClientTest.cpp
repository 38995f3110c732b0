// The HTTP client against a real server on 127.0.0.1 answering well, late, never, cut off, too much,
// not HTTP or with an error status: each failure has its own error, and pumping never waits.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "tests/net/TestHttpServer.h"
#include "tests/net/TlsTestServer.h"

namespace {

using fl::HttpClient;
using fl::NetError;
using fl::RequestOptions;
using fl::WebRequest;
using fl::test::TestHttpServer;

// Pumps until the request is done (or a generous guard runs out, which fails the test).
void PumpUntilDone(HttpClient& client, const WebRequest& request) {
    // A steady clock, so a change of the system time cannot shorten or stretch the guard. Its 20 s
    // lie well above the 5 s limits the tests below set.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request.isDone() && std::chrono::steady_clock::now() < guard) {
        client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion leaves only this helper; the calling test carries on to its own checks
    // with the failure already recorded.
    ASSERT_TRUE(request.isDone()) << request.url() << " never finished";
}

// Sets the time limit alone, in seconds and fractions of one (0.3 is 300 ms); the other options,
// the size cap among them, keep their defaults.
RequestOptions Limit(double seconds) {
    RequestOptions options;
    options.maxTime = seconds;
    return options;
}

TEST(HttpClientTest, PostsAUrlEncodedFormAndReadsTheAnswer) {
    TestHttpServer server;
    HttpClient client;
    // The second value holds what a form must escape: the space becomes +, then ; & = become %3B
    // %26 %3D, and é becomes its two UTF-8 bytes, %C3%A9. Left bare, the & and = would read as
    // another field.
    auto request = client.Post(server.Url("/echo"), {{"table", "MissionsTovex"}, {"name", "two words;&=é"}});
    PumpUntilDone(client, *request);
    ASSERT_TRUE(request->ok()) << request->errorText();
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(),
              "POST|application/x-www-form-urlencoded|table=MissionsTovex&name=two+words%3B%26%3D%C3%A9");
    EXPECT_EQ(request->errorText(), "");
}

TEST(HttpClientTest, GetsAPlainDownload) {
    TestHttpServer server;
    HttpClient client;
    auto request = client.Get(server.Url("/text"));
    PumpUntilDone(client, *request);
    ASSERT_TRUE(request->ok()) << request->errorText();
    EXPECT_EQ(request->text(), "hello");
}

// Every way a request can fail, with its error and the words its message must hold.
struct FailureCase {
    const char* what;
    std::string path;     // on the test server; "" for `url`
    std::string url;      // a whole address when path is ""
    double maxTime;
    NetError error;
    const char* message;  // part of errorText()
};

// One client serves the whole table, each row pumped to its end before the next starts, so the
// test also shows that a failed request leaves the client usable.
TEST(HttpClientTest, EachFailureHasItsOwnError) {
    TestHttpServer server;
    const std::string refused = "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/x";
    // Limits are chosen to hit one cause each. 65537 is one byte over the cap; the chunked answer
    // announces no length, so its excess shows only as bytes arrive. The drip would need about 100
    // s for its 1000 bytes, so steady progress must not extend the 0.3 s limit.
    const std::vector<FailureCase> cases = {
        {"error status", "/status/503", "", 5, NetError::HttpStatus, "HTTP status 503"},
        {"not found", "/status/404", "", 5, NetError::HttpStatus, "HTTP status 404"},
        {"answer later than the limit", "/slow?ms=5000", "", 0.3, NetError::Timeout, "timed out after 0.3 s"},
        {"no answer at all", "/never", "", 0.3, NetError::Timeout, "timed out"},
        {"body trickling in past the limit", "/drip", "", 0.3, NetError::Timeout, "timed out"},
        {"connection closed mid-answer", "/truncated", "", 5, NetError::Truncated, "cut off"},
        {"too large, length given", "/big?n=65537", "", 5, NetError::TooLarge, "larger than 65536 bytes"},
        {"too large, chunked", "/chunked?n=70000", "", 5, NetError::TooLarge, "larger than 65536 bytes"},
        {"not HTTP", "/garbage", "", 5, NetError::BadAnswer, "not an HTTP answer"},
        {"connection refused", "", refused, 5, NetError::NoRoute, "no route"},
        {"unknown host", "", "http://no-such-host.invalid/x", 5, NetError::NoRoute, "no route"},
        {"another scheme", "", "ftp://127.0.0.1/x", 5, NetError::BadAddress, "bad address"},
        {"not an address", "", "GetMissions.php", 5, NetError::BadAddress, "bad address"},
    };
    HttpClient client;
    for (const auto& c : cases) {
        const std::string url = c.path.empty() ? c.url : server.Url(c.path);
        auto request = client.Post(url, {{"table", "x"}}, {}, Limit(c.maxTime));
        PumpUntilDone(client, *request);
        EXPECT_EQ(request->error(), c.error) << c.what << ": " << request->errorText();
        EXPECT_NE(request->errorText().find(c.message), std::string::npos) << c.what << ": " << request->errorText();
        // Holds even where a body did arrive, such as the ten bytes of /truncated or the text sent
        // with a 503: a failed request hands out no partial text.
        EXPECT_EQ(request->text(), "") << c.what;
        EXPECT_FALSE(request->ok()) << c.what;
    }
}

TEST(HttpClientTest, AnHttpsPeerThatCannotBeVerifiedIsRefused) {
    fl::test::TlsTestServer server;  // a self-signed certificate nobody vouches for
    HttpClient client;
    auto request = client.Get(server.Url("/text"), {}, Limit(5));
    PumpUntilDone(client, *request);
    EXPECT_EQ(request->error(), NetError::Tls) << request->errorText();
    EXPECT_NE(request->errorText().find("no verified secure channel"), std::string::npos) << request->errorText();
    // The server sends a body once a handshake succeeds, so empty text shows that none was
    // accepted from it.
    EXPECT_EQ(request->text(), "");
}

// The other side of the 65537 row above: the cap is inclusive. The chunked body comes as 65 chunks
// of 1000 bytes and one of 536, so its size lines must not count towards the cap.
TEST(HttpClientTest, AnAnswerOfExactlyTheCapIsKept) {
    TestHttpServer server;
    HttpClient client;
    auto whole = client.Get(server.Url("/big?n=65536"));
    auto chunked = client.Get(server.Url("/chunked?n=65536"));
    // One pump serves all requests of the client, so the second may well be finished when this
    // returns; its own wait then ends at once.
    PumpUntilDone(client, *whole);
    PumpUntilDone(client, *chunked);
    ASSERT_TRUE(whole->ok()) << whole->errorText();
    ASSERT_TRUE(chunked->ok()) << chunked->errorText();
    EXPECT_EQ(whole->text().size(), 65536u);
    EXPECT_EQ(chunked->text().size(), 65536u);
}

TEST(HttpClientTest, APictureDownloadCarriesItsOwnCap) {
    TestHttpServer server;
    HttpClient client;
    RequestOptions picture;
    // 262144 bytes. The 200000 requested lie between the default cap of 65536 and this one, so the
    // download passes only if the option is honoured.
    picture.maxBytes = 256 * 1024;
    auto request = client.Get(server.Url("/big?n=200000"), {}, picture);
    PumpUntilDone(client, *request);
    ASSERT_TRUE(request->ok()) << request->errorText();
    EXPECT_EQ(request->text().size(), 200000u);
}

TEST(HttpClientTest, APumpNeverWaitsForAnAnswer) {
    TestHttpServer server;
    HttpClient client;
    std::vector<std::shared_ptr<const WebRequest>> requests;
    for (int i = 0; i < 16; ++i) requests.push_back(client.Post(server.Url("/never"), {{"i", std::to_string(i)}}));
    auto late = client.Get(server.Url("/slow?ms=400"));
    // A pump that waited for any of these would come back with it done (or never come back).
    for (int frame = 0; frame < 5; ++frame) client.Pump();
    EXPECT_FALSE(late->isDone());
    for (const auto& request : requests) EXPECT_FALSE(request->isDone());
    // The 16 unanswered posts and the slow download.
    EXPECT_EQ(client.inFlight(), 17u);
    PumpUntilDone(client, *late);
    EXPECT_TRUE(late->ok()) << late->errorText();
    // Only the finished request leaves the count. This needs the default time limit to outlast the
    // 400 ms answer, or the silent posts would have timed out too.
    EXPECT_EQ(client.inFlight(), 16u);
}

TEST(HttpClientTest, OverlappingRequestsEachGetTheirOwnAnswerWhenDone) {
    TestHttpServer server;
    HttpClient client;
    std::vector<std::string> applied;
    auto first = client.Get(server.Url("/slow?ms=300"), [&](const WebRequest& r) { applied.push_back("first " + r.text()); });
    auto second = client.Post(server.Url("/echo"), {{"n", "2"}},
                              [&](const WebRequest& r) { applied.push_back("second " + r.text()); });
    // Waiting for the slow request also delivers the quick one, whose callback runs during this
    // loop; that is what fixes the order checked below.
    PumpUntilDone(client, *first);
    PumpUntilDone(client, *second);
    // Exactly two entries: each callback ran once.
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0], "second POST|application/x-www-form-urlencoded|n=2");  // the quicker one first
    EXPECT_EQ(applied[1], "first late");
}

TEST(HttpClientTest, ADoneCallMayStartTheNextRequest) {
    TestHttpServer server;
    HttpClient client;
    // Declared outside the callback, which fills it in, so the second request can be waited for
    // after the first is over.
    std::shared_ptr<const WebRequest> next;
    auto first = client.Get("not an address", [&](const WebRequest& r) {
        EXPECT_EQ(r.error(), NetError::BadAddress);
        // Runs inside Pump, so the client must accept a new request while it is still delivering
        // an answer.
        next = client.Get(server.Url("/text"));
    });
    // The caller thus holds the returned request before its callback can run.
    EXPECT_FALSE(first->isDone());  // even a failure at once is answered at the next pump
    PumpUntilDone(client, *first);
    ASSERT_TRUE(next);
    PumpUntilDone(client, *next);
    EXPECT_EQ(next->text(), "hello");
}

TEST(HttpClientTest, RequestsInFlightAreCancelledOnlyWhenTheClientGoes) {
    TestHttpServer server;
    bool called = false;
    // Kept outside the block so that the request can still be read after its client is destroyed;
    // the flag its callback refers to outlives the client as well.
    std::shared_ptr<const WebRequest> request;
    {
        HttpClient client;
        request = client.Post(server.Url("/never"), {}, [&](const WebRequest&) { called = true; });
        // At least 100 ms of pumping, so the request is really under way when the client goes.
        for (int frame = 0; frame < 20; ++frame) {
            client.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(request->isDone());
    }
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), NetError::Cancelled);
    EXPECT_FALSE(called);  // the program is ending: nobody is left to receive it
}

TEST(HttpClientTest, TheWorldsNetSystemAnswersInsideTheFrame) {
    TestHttpServer server;
    fl::World world;
    fl::InstallNet(world);
    fl::HttpClient* client = fl::NetClient(world);
    ASSERT_NE(client, nullptr);
    // -1 stands for a callback that never ran, which no counted frame can match.
    int frameAnswered = -1, frame = 0;
    auto request = client->Get(server.Url("/text"), [&](const WebRequest&) { frameAnswered = frame; });
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The test does not call Pump here: the world's tick has to do it, so PumpUntilDone would
    // prove nothing.
    while (!request->isDone() && std::chrono::steady_clock::now() < guard) {
        // Counted before the tick, so the callback sees the number of the frame it runs in.
        ++frame;
        world.Tick(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->ok()) << request->errorText();
    // The loop ends right after the tick that finished the request. If that was tick 3, both are
    // 3; a callback delivered outside that tick would not match.
    EXPECT_EQ(frameAnswered, frame);
}

}  // namespace
