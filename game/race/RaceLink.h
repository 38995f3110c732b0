// The game's one connection to the race endpoint of the score server it talks to: opened on the
// first need with this install's identity and the player's online name, messages held back until
// the server has welcomed the player, and what arrived handed over once a frame. Nothing here waits.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/race/RaceClient.h"

namespace game {

class RaceLink {
  public:
    enum class Stage { Closed, Connecting, Ready };

    RaceLink();
    ~RaceLink();
    RaceLink(const RaceLink&) = delete;
    RaceLink& operator=(const RaceLink&) = delete;

    // Opens the connection when none is open (or its player name is not `name` any more, and no
    // race is on it). False when the score server has no race endpoint the client can reach.
    bool Open(const std::string& name);
    // Sent at once when the server has welcomed the player, else when it does.
    void Send(const fl::race::ClientMessage& message);
    void SendPicture(std::vector<std::uint8_t> jpeg);
    // Everything that arrived since the last call. A refused hello and a lost connection close the
    // link: the next Open starts again.
    std::vector<fl::race::ClientEvent> Poll();
    void Close();

    Stage stage() const { return stage_; }
    const std::string& helloName() const { return helloName_; }
    // The name as the server cleaned it (its welcome), "" before.
    const std::string& welcomedName() const { return welcomedName_; }
    // A race is being run over this link: a new name waits for its end.
    bool racing = false;

  private:
    void Connect();

    std::unique_ptr<fl::race::RaceClient> client_;
    fl::race::Hello hello_;
    std::optional<fl::race::RaceAddress> address_;
    std::optional<std::chrono::steady_clock::time_point> retryAt_;
    int retries_ = 0;
    Stage stage_ = Stage::Closed;
    std::string helloName_, welcomedName_;
    std::vector<fl::race::ClientMessage> held_;
};

}  // namespace game
