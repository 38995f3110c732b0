// Online races in the main scene: the race link's messages turned into what the lobby, the
// find-opponent and room dialogs and the run show, and the run's side of a race: started at the
// server's start time on the track the server's seed chooses, its state and live picture sent ten
// times a second, its end reported, the server's verdict shown. The verdict is the server's; it
// also counts the race in the race list, so the game adds it to no count of its own but the
// win-streak.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/race/RaceLink.h"

namespace game {

class OnlineRaceController : public fl::Component {
  public:
    enum class Phase { Idle, Searching, InRoom, Countdown, Racing, Decided };

    template <class V>
    void Visit(V&) {}

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Lobby and matchmaking requests; each opens the link first when needed. False (and the open
    // dialog says so) when there is no race server to reach.
    bool Search();
    void CancelSearch();  // closing the find-opponent dialog: the search ends, a race given is given up
    bool RequestRooms();
    bool CreateRoom(const std::string& room);
    bool JoinRoom(const std::string& room);
    bool JoinRandom();
    void LeaveRoom();
    void Kick();
    void StartRace();

    Phase phase() const { return phase_; }
    // The run on screen is an online race (from its start to the return to the menu): no continue
    // is offered and its end goes to the server instead of the result pages.
    bool runIsRace() const;
    const std::string& rivalName() const { return rivalName_; }
    // The last verdict received ("" before any): win, lose or fail.
    const std::string& lastVerdict() const { return lastVerdict_; }
    int statesSent() const { return statesSent_; }
    int picturesSent() const { return picturesSent_; }
    std::uint32_t raceSeed() const { return seed_; }

    static OnlineRaceController* Main();
    static bool RunIsRace();

  private:
    using Clock = std::chrono::steady_clock;
    bool Open();
    void Handle(const fl::race::ServerMessage& message);
    void Refusal(const fl::race::Refused& refused);
    void RaceGiven(const fl::race::RaceStart& start);
    void BeginRun();
    void SendRunState();
    void Verdict(const fl::race::RaceVerdict& verdict);
    void ConnectionLost();
    void Say(const std::string& text);

    RaceLink link_;
    Phase phase_ = Phase::Idle;
    bool runIsRace_ = false, endSent_ = false;
    std::uint64_t race_ = 0;
    std::uint32_t seed_ = 0;
    Clock::time_point startAt_{}, lastSent_{};
    std::optional<Clock::time_point> reopenAt_;
    std::uint32_t seq_ = 0;
    int statesSent_ = 0, picturesSent_ = 0;
    std::string rivalName_, lastVerdict_;
};

}  // namespace game
