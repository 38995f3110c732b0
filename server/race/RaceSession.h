// One online-race connection: a WebSocket that an HTTP request of the score server upgraded to.
// It reads under a size cap and a per-connection message rate, times out a missing hello, an idle
// lobby client and a half-open connection (keep-alive pings), relays a race's states and live
// pictures straight to the rival's session, and fails a racer that goes silent.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>
#include <string>

#include "server/HttpWorker.h"
#include "server/race/RaceHub.h"

namespace fl::server {

// Takes over the connection of an upgrade request to the race path, with its place in the
// connection count and its address's slot (unless `viaProxy`).
void StartRaceSession(boost::asio::ip::tcp::socket socket,
                      boost::beast::http::request<boost::beast::http::string_body> request,
                      HttpWorker& worker, HttpShared& shared, AddressKey peer, bool viaProxy);
// Shutdown: every race session of the worker closes ("going away").
void CloseRaceSessionsForStop(HttpWorker& worker);

// What the hub may call from any thread; each call is carried out on the session's own thread.
class RaceSession {
  public:
    virtual ~RaceSession() = default;
    virtual void Send(const race::ServerMessage& message) = 0;
    // Passes a rival's state (a text frame) or picture (binary) on, or drops it when the client
    // is too far behind reading.
    virtual void Relay(std::shared_ptr<const std::string> payload, bool binary) = 0;
    virtual void BeginRace(std::shared_ptr<Race> race, int side, race::RaceStart start) = 0;
    virtual void EndRace(race::RaceVerdict verdict) = 0;
    // Sends the refusal, then closes the connection.
    virtual void RefuseAndClose(race::Refused refusal) = 0;
};

}  // namespace fl::server
