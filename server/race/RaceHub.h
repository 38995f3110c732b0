// The lobby of the online races: who is connected, the rooms, the players searching for an
// opponent, and the races with their verdicts. Sessions call it from their own request threads
// (one lock guards the lobby); it answers them through the sessions' thread-safe senders. The
// relay of states and pictures never comes here: racing sessions pass them to each other.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "server/ScoreService.h"
#include "server/ServerLog.h"
#include "server/race/RaceLimits.h"
#include "server/race/RaceProtocol.h"

namespace fl::server {

class RaceSession;

// Who a player is, as the hello named them and the score posts know them.
struct RacerIdentity {
    std::string id;
    std::string key;
    std::string name;
    std::string avatar;
    std::string country;
};

// One race between two sessions. Fixed once made, but for `decided`: the first verdict wins.
struct Race {
    std::uint64_t id = 0;
    std::uint32_t seed = 0;
    std::chrono::steady_clock::time_point start;
    std::weak_ptr<RaceSession> sides[2];
    const RaceSession* raw[2] = {nullptr, nullptr};  // which side a session is, also once it is going
    RacerIdentity racers[2];
    std::string room;  // empty for a race made by matchmaking
    std::atomic<bool> decided{false};

    int SideOf(const RaceSession* session) const { return raw[0] == session ? 0 : 1; }
};

class RaceHub {
  public:
    RaceHub(ScoreService& service, ServerLog& log, const RaceLimits& limits);

    // A hello that passed the session's checks: reserves the id (one connection per player), and
    // checks the key against the id's claim with a post that changes no total. `done` runs on
    // the writer's thread: nullopt when welcome, else the refusal's reason.
    void Identify(const std::shared_ptr<RaceSession>& session, RacerIdentity who,
                  std::function<void(std::optional<std::string>)> done);
    // A lobby message of an identified session.
    void Handle(const std::shared_ptr<RaceSession>& session, const race::ClientMessage& message);
    // The session's connection has ended: it leaves its room or search, and forfeits its race.
    void Gone(RaceSession* session);
    // Ends the race with `loser` (0 or 1) losing (Lose or Fail) and the other winning, unless it is
    // decided already. Stores both verdicts as race totals of the players, and tells both sides.
    void Decide(const std::shared_ptr<Race>& race, int loser, race::Verdict verdict, std::string_view reason);
    // From now on connections ending are the server's doing: no verdicts are stored.
    void Stop() { stopping_.store(true); }

    const RaceLimits& Limits() const { return limits_; }
    ServerLog& Log() { return log_; }

  private:
    struct Player {
        std::weak_ptr<RaceSession> session;
        RacerIdentity who;
        bool identified = false;
        std::string room;  // empty: in no room
        bool searching = false;
        std::shared_ptr<Race> race;
    };
    struct Room {
        std::string name;
        std::vector<RaceSession*> members;  // the host first; never more than two
        bool racing = false;
    };

    void Refuse(const std::shared_ptr<RaceSession>& session, std::string_view request,
                std::string_view reason, std::string_view text = {});
    // Whether the player is free to create, join or search; refuses it otherwise.
    bool Free(const std::shared_ptr<RaceSession>& session, Player& player, std::string_view request);
    void SendRoom(const Room& room);
    void RemoveFromRoom(RaceSession* session, Player& player);
    void Join(RaceSession* session, Player& player, Room& room);
    void BeginRace(RaceSession* a, RaceSession* b, const std::string& room);
    void Store(const RacerIdentity& who, race::Verdict verdict);

    ScoreService& service_;
    ServerLog& log_;
    const RaceLimits& limits_;
    std::atomic<bool> stopping_{false};

    std::mutex mutex_;  // guards everything below
    std::unordered_map<RaceSession*, Player> players_;
    std::unordered_set<std::string> ids_;  // of the connected players
    std::map<std::string, Room> rooms_;    // by name, so the list has a stable order
    std::deque<RaceSession*> searching_;
    std::uint64_t nextRace_ = 1;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace fl::server
