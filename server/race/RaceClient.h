// The online-race client for the game and for headless players (tests, benchmarks): one WebSocket
// to the score server's race endpoint, run by Asio on a thread of its own (or on an io_context the
// caller runs). Nothing here blocks the caller: Send queues, Poll hands over what has arrived.
//
//   fl::race::RaceClient client;
//   client.Connect("127.0.0.1", port, "/race", hello);
//   client.Send(fl::race::Search{});
//   for (auto& event : client.Poll()) ...   // once a frame
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/race/RaceProtocol.h"

namespace boost::asio {
class io_context;
}

namespace fl::race {

struct ClientEvent {
    enum class Kind { Opened, Message, Picture, Closed };
    Kind kind = Kind::Closed;
    ServerMessage message;              // Kind::Message
    std::vector<std::uint8_t> picture;  // Kind::Picture: the rival's live picture (a 60 x 80 JPEG)
    std::string closed;                 // Kind::Closed: why (the server's close reason, or the error)
    int closeCode = 0;                  // Kind::Closed: the server's close code, 0 without one
};

// The close code of a server that is stopping ("going away"): it decided nothing of a race under way.
inline constexpr int kCloseGoingAway = 1001;

class RaceClient {
  public:
    using Handler = std::function<void(ClientEvent)>;

    // Without a handler events queue for Poll and Wait; with one it runs on the client's thread.
    // Without `shared` the client runs its own thread; with it the caller runs that io_context.
    explicit RaceClient(Handler handler = {}, boost::asio::io_context* shared = nullptr);
    ~RaceClient();
    RaceClient(const RaceClient&) = delete;
    RaceClient& operator=(const RaceClient&) = delete;

    // Opens ws://host:port/path and sends the hello first; Opened (the upgrade went through) or
    // Closed arrives as an event. The Welcome or a refusal of the hello follows as a message.
    // Without a hello nothing is sent until the caller sends (tests of the hello's time limit).
    void Connect(const std::string& host, std::uint16_t port, const std::string& path,
                 std::optional<Hello> hello);
    void Send(const ClientMessage& message);
    void SendPicture(std::vector<std::uint8_t> jpeg);
    // Exactly these bytes as one text or binary frame (for tests of what the server refuses).
    void SendRaw(std::string bytes, bool binary);
    // Closes the connection (a normal close); Closed follows.
    void Close();

    // Everything that arrived since the last call; never waits.
    std::vector<ClientEvent> Poll();
    // The next event, waiting at most `limit` (for tests and tools, not for a frame loop).
    std::optional<ClientEvent> Wait(std::chrono::milliseconds limit);

  private:
    struct Connection;
    void Deliver(ClientEvent event);

    Handler handler_;
    std::mutex mutex_;  // guards events_
    std::condition_variable arrived_;
    std::deque<ClientEvent> events_;
    std::shared_ptr<boost::asio::io_context> own_;  // shared: the browser's client never names its type
    boost::asio::io_context* ioc_;
    std::shared_ptr<Connection> connection_;
    std::thread thread_;
};

// Where the race endpoint of a score server is, from the score server's base address as the game
// keeps it ("http://host:port/base/"): host, port and path ("/base/race"). nullopt for anything
// else (https: this client speaks no TLS; put a TLS-terminating balancer's plain port in front).
struct RaceAddress {
    bool operator==(const RaceAddress&) const = default;
    std::string host;
    std::uint16_t port = 80;
    std::string path;
};
std::optional<RaceAddress> RaceAddressFor(std::string_view scoreServerBase);

// A generated 60 x 80 colour JPEG (a gradient with `variant` in its colours) for a client that
// has no render target to film. Encoded with libjpeg-turbo.
std::vector<std::uint8_t> TestPicture(int variant = 0);

}  // namespace fl::race
