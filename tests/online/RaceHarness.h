// Players for the online-race tests: a race client on a thread of its own with a hello already
// answered, and waits for the next message of a kind (states and pictures of the rival are kept
// aside, since they arrive between everything else).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "server/race/RaceClient.h"

namespace fl::race::test {

inline constexpr std::chrono::milliseconds kPatience{5000};

class Player {
  public:
    // Connects and says hello; Welcomed() tells whether the server welcomed it.
    Player(std::uint16_t port, std::string id, std::string name, std::string key = {}, bool sayHello = true,
           std::string path = "/race");

    RaceClient& Client() { return client_; }
    const std::string& Id() const { return id_; }
    const std::string& Key() const { return key_; }
    Hello MakeHello() const;

    template <class T>
    std::optional<T> Next(std::chrono::milliseconds limit = kPatience) {
        const auto message = NextMessage(limit);
        if (!message) return std::nullopt;
        if (const T* found = std::get_if<T>(&*message)) return *found;
        ADD_FAILURE() << "expected another message than " << Encode(*message);
        return std::nullopt;
    }
    // The next server message other than the rival's states; nullopt when none came in time or
    // the connection closed.
    std::optional<ServerMessage> NextMessage(std::chrono::milliseconds limit = kPatience);
    std::optional<RunState> NextRivalState(std::chrono::milliseconds limit = kPatience);
    std::optional<std::vector<std::uint8_t>> NextPicture(std::chrono::milliseconds limit = kPatience);
    // True once the connection has closed; its reason in ClosedWhy().
    bool WaitClosed(std::chrono::milliseconds limit = kPatience);
    const std::string& ClosedWhy() const { return closedWhy_; }
    bool Closed() const { return closed_; }

  private:
    bool Pump(std::chrono::steady_clock::time_point deadline);

    RaceClient client_;
    std::string id_;
    std::string key_;
    std::string name_;
    std::deque<ServerMessage> messages_;
    std::deque<RunState> states_;
    std::deque<std::vector<std::uint8_t>> pictures_;
    bool closed_ = false;
    std::string closedWhy_;
};

// A player's key when the test does not care which: a valid one derived from the id.
std::string KeyFor(const std::string& id);

}  // namespace fl::race::test
