// A deliberately small HTTP/1.1 client over a plain socket for the server tests: it sends exactly the
// bytes a test gives it (also malformed or slow requests) and reads one answer at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fl::server::test {

struct HttpReply {
    int status = 0;
    std::string body;
    bool closeAfter = false;  // the server said "Connection: close"
    std::string head;         // the status line and header lines as sent
};

class TestClient {
  public:
    // Connects to 127.0.0.1 from `from` (any 127.x.y.z: the whole of 127/8 is this machine, so one
    // test can be many clients); throws when it cannot.
    explicit TestClient(std::uint16_t port, const std::string& from = "127.0.0.1");
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    // A form post on this connection; nullopt when the server closed it without an answer. Extra
    // header lines ("Name: value\r\n" each) go with the request.
    std::optional<HttpReply> Post(std::string_view path, std::string_view form,
                                  std::string_view headers = {});
    std::optional<HttpReply> Get(std::string_view path);
    // Sends raw bytes and reads one answer.
    std::optional<HttpReply> Exchange(std::string_view raw);

    bool Send(std::string_view raw);
    std::optional<HttpReply> ReadReply(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // True once the server has closed the connection (waiting at most `limit`).
    bool WaitForClose(std::chrono::milliseconds limit);

  private:
    bool Fill(std::chrono::steady_clock::time_point deadline);

    int socket_ = -1;
    std::string pending_;  // bytes read past the last answer
};

// "a=1&b=2" with each name and value percent-encoded.
std::string Form(std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

}  // namespace fl::server::test
