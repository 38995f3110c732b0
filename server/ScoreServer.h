// The score server as a library: ferrolane-server runs one, and the game can run one in-process on
// 127.0.0.1 over a SQLite file in its data folder when no server address is configured.
//
//   auto server = std::make_unique<fl::server::ScoreServer>(fl::server::EmbeddedOptions(dbFile, offersFile));
//   std::string base = server->BaseUrl();   // "http://127.0.0.1:PORT/", the game's base address
//   server->Stop();                         // or let the destructor do it
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "server/ServerOptions.h"

namespace fl::server {

class ScoreServer {
  public:
    // Opens storage, loads the offers, binds and starts serving before returning. Throws
    // std::exception with a readable message when any of that fails.
    explicit ScoreServer(ServerOptions options);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    std::uint16_t Port() const;
    // "http://HOST:PORT" followed by the base path.
    std::string BaseUrl() const;
    // "ws://HOST:PORT" followed by the base path and "race": the online races' WebSocket
    // (docs/online-races.md); empty when the race endpoint is off.
    std::string RaceUrl() const;
    bool Healthy() const;

    // Stops accepting, finishes the requests in flight (for at most the shutdown grace), answers
    // every queued post after committing it, and closes storage. Safe to call twice.
    void Stop();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// 127.0.0.1 on a free port, one request thread, the given SQLite file and offers file (an empty
// path: no missions or challenges), no summary lines.
ServerOptions EmbeddedOptions(const std::filesystem::path& databaseFile,
                              const std::filesystem::path& offersFile);

}  // namespace fl::server
