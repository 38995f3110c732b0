// The race link's messages to the screens, and the run's side of a race.
#include "game/race/OnlineRaceController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/core/ModulesController.h"
#include "game/core/UiTexts.h"
#include "game/flow/ModulesControllerRun.h"
#include "game/flow/PageMainGameController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/race/MessageFindOpponentController.h"
#include "game/race/MessageNetworkController.h"
#include "game/race/MessageRoomController.h"
#include "game/race/RaceDialogs.h"
#include "game/race/RunEffectViewEnemyHandler.h"
#include "game/race/SendViewEnemyNewScript.h"
#include "game/runner/HeroControllerScript.h"
#include "game/track/TerrainController.h"

namespace game {

using MC = ModulesController;
namespace race = fl::race;

namespace {

// Drives an online race through its phases. The dialogs call the request methods, which open the
// link where needed and send; Update polls the link, and Handle turns each server message into
// phase changes and dialog updates. A race goes from RaceGiven (Countdown) through BeginRun
// (Racing) to Verdict (Decided), while Update sends the run's state and reports its end. phase_
// follows the server's side, whereas runIsRace_ marks the run on screen and outlasts the verdict
// until the menu is back. Main finds the component through this reference, so it needs Awake to
// have run.
fl::Ref<fl::GameObject> mainObject;

PageMainGameController* Page() {
    return PageMainGameController::Main();
}
MessageFindOpponentController* FindDialog() {
    auto* page = Page();
    return page ? fl::ComponentOf<MessageFindOpponentController>(page->findOpponentsBox) : nullptr;
}
MessageNetworkController* Lobby() {
    auto* page = Page();
    return page ? fl::ComponentOf<MessageNetworkController>(page->networkBox) : nullptr;
}
MessageRoomController* Room() {
    auto* page = Page();
    return page ? fl::ComponentOf<MessageRoomController>(page->roomBox) : nullptr;
}
bool Shown(const fl::Component* dialog) {
    return dialog && dialog->gameObject().activeSelf();
}

// The text a refusal shows: the server's quick message where it has one, else the game's own line
// for its reason.
std::string RefusalText(const race::Refused& refused) {
    if (!refused.text.empty()) return refused.text;
    static const std::pair<const char*, const char*> kReasons[] = {
        {"full", "onlineRoomFull"},    {"missing", "onlineRoomGone"}, {"empty-name", "onlineRoomGone"},
        {"server-full", "onlineBusy"}, {"busy", "onlineBusy"},        {"unavailable", "onlineBusy"},
        {"racing", "onlineBusy"},      {"in-room", "onlineBusy"},     {"searching", "onlineBusy"},
        {"alone", "onlineAlone"},      {"denied", "onlineNoServer"},  {"version", "onlineNoServer"},
    };
    for (const auto& [reason, key] : kReasons)
        if (refused.reason == reason) return AllLanguagesManager::Get(key);
    // A reason not in the table reads as busy; "alone", for example, is found above and gives the
    // onlineAlone line.
    return AllLanguagesManager::Get("onlineBusy");
}

}  // namespace

OnlineRaceController* OnlineRaceController::Main() {
    return fl::ComponentOf<OnlineRaceController>(mainObject);
}

// Works from the flag and the current status, so it turns false as soon as the menu is back, even
// before Update clears the flag. Countdown and Racing are left out of the menu test because
// BeginRun sets the flag before the page is reset, when the status can still be menu.
bool OnlineRaceController::runIsRace() const {
    // Back in the menu after the verdict (the result box's button), the race's run is over.
    const bool over =
        phase_ != Phase::Racing && phase_ != Phase::Countdown && MC::statusGame == StatusGame::menu;
    return runIsRace_ && !over;
}

bool OnlineRaceController::RunIsRace() {
    const OnlineRaceController* online = Main();
    return online && online->runIsRace();
}

void OnlineRaceController::Awake() {
    mainObject = &gameObject();
}

void OnlineRaceController::OnDestroy() {
    link_.Close();
}

// True means that the link is up or being set up, not that the server has welcomed the player.
// What the callers send in the meantime is held by RaceLink.
bool OnlineRaceController::Open() {
    if (link_.Open(MC::namePlayOnline)) return true;
    Say(AllLanguagesManager::Get("onlineNoServer"));
    return false;
}

bool OnlineRaceController::Search() {
    if (!Open()) return false;
    link_.Send(race::Search{});
    phase_ = Phase::Searching;
    return true;
}

void OnlineRaceController::CancelSearch() {
    if (phase_ == Phase::Searching) {
        link_.Send(race::CancelSearch{});
        phase_ = Phase::Idle;
    } else if (phase_ == Phase::Countdown) {
        link_.Send(race::LeaveRoom{});  // the race given is given up
        phase_ = Phase::Idle;
    }
}

bool OnlineRaceController::RequestRooms() {
    if (!Open()) return false;
    link_.Send(race::ListRooms{});
    return true;
}

bool OnlineRaceController::CreateRoom(const std::string& room) {
    if (!Open()) return false;
    // phase_ is not touched here: it becomes InRoom when the server's RoomUpdate arrives, so a
    // refusal leaves nothing to undo.
    link_.Send(race::CreateRoom{room});
    return true;
}

bool OnlineRaceController::JoinRoom(const std::string& room) {
    if (!Open()) return false;
    link_.Send(race::JoinRoom{room});
    return true;
}

bool OnlineRaceController::JoinRandom() {
    if (!Open()) return false;
    link_.Send(race::JoinRandom{});
    return true;
}

void OnlineRaceController::LeaveRoom() {
    // ConnectionLost has already set the phase to Idle when the link is gone, so closing the
    // dialog then sends nothing.
    if (phase_ == Phase::InRoom) link_.Send(race::LeaveRoom{});
    if (phase_ == Phase::InRoom) phase_ = Phase::Idle;
}

void OnlineRaceController::Kick() {
    if (phase_ == Phase::InRoom) link_.Send(race::Kick{});
}

void OnlineRaceController::StartRace() {
    if (phase_ == Phase::InRoom) link_.Send(race::StartRace{});
}

// The first visible dialog gets the text, tried in the order lobby, room, find-opponent. With none
// of them on screen the text is dropped.
void OnlineRaceController::Say(const std::string& text) {
    if (auto* lobby = Lobby(); Shown(lobby))
        lobby->ShowQuickMessage(text, 1.0f);
    else if (auto* room = Room(); Shown(room))
        room->ShowStatus(text);
    else if (auto* find = FindDialog(); Shown(find))
        find->ShowStatus(text);
}

void OnlineRaceController::Update() {
    if (reopenAt_ && Clock::now() >= *reopenAt_) {
        reopenAt_.reset();
        // A refused hello closed the link and dropped the held search, so Search has to open and
        // send again. The phase goes to Idle first: if the link cannot be opened, it does not stay
        // at Searching. A search cancelled in the meantime is not revived.
        if (phase_ == Phase::Searching) {
            phase_ = Phase::Idle;
            Search();
        }
    }
    // Poll returns a list of its own, so a handler may send on the link or reopen it without
    // disturbing this loop.
    for (auto& event : link_.Poll()) {
        switch (event.kind) {
            case race::ClientEvent::Kind::Opened:
                break;
            case race::ClientEvent::Kind::Message:
                Handle(event.message);
                break;
            case race::ClientEvent::Kind::Picture:
                // Rival pictures that arrive before the start or after the verdict are dropped.
                if (phase_ == Phase::Racing)
                    if (auto* view = SendViewEnemyNewScript::Main()) view->SendImage(event.picture);
                break;
            case race::ClientEvent::Kind::Closed:
                ConnectionLost();
                break;
        }
    }
    // Checked after the events, so a verdict received in this frame ends the countdown before a
    // run begins. Once BeginRun has set Racing, the block below sends the first state in the same
    // frame.
    if (phase_ == Phase::Countdown && Clock::now() >= startAt_) BeginRun();
    if (phase_ == Phase::Racing) {
        // Paced by the clock, not by game time: a game running faster than real time (headless)
        // still sends ten states a second, within what the server takes from a racer.
        if (Clock::now() - lastSent_ >= std::chrono::milliseconds(100)) SendRunState();
        if (MC::statusGame == StatusGame::over && !endSent_) {
            endSent_ = true;  // caught, or a crash: online races offer no continue
            // The final state ignores the 100 ms pace and goes out ahead of RunEnded, so the last
            // score is sent before the end is reported.
            SendRunState();
            link_.Send(race::RunEnded{});
        }
    }
    if (runIsRace_ && !runIsRace()) runIsRace_ = false;  // the result box took the run back to the menu
}

void OnlineRaceController::Handle(const race::ServerMessage& message) {
    if (const auto* refused = std::get_if<race::Refused>(&message)) return Refusal(*refused);
    if (const auto* rooms = std::get_if<race::RoomList>(&message)) {
        if (auto* lobby = Lobby()) lobby->ShowRooms(rooms->rooms);
        return;
    }
    if (const auto* room = std::get_if<race::RoomUpdate>(&message)) {
        // A late room update must not pull a race that is given or running back to the room
        // dialog.
        if (phase_ == Phase::Racing || phase_ == Phase::Countdown) return;
        phase_ = Phase::InRoom;
        MC::listNamePlayer = room->players;
        if (auto* lobby = Lobby(); Shown(lobby)) lobby->CloseNow();
        if (auto* find = FindDialog(); Shown(find)) find->CloseNow();
        if (MessageRoomController* dialog = Room()) {
            // Read before OpenBox activates the box. CallStart resets the captions and the status,
            // so it runs only on opening; a dialog already on screen gets UpdateStatus alone.
            const bool opening = !dialog->gameObject().activeSelf();
            dialog->isHost = room->host;
            dialog->nameRoom = room->room;
            if (opening) {
                if (auto* page = Page()) OpenBox(page->roomBox);
                dialog->CallStart();
            }
            dialog->UpdateStatus();
        }
        return;
    }
    if (const auto* kicked = std::get_if<race::Kicked>(&message)) {
        (void)kicked;
        phase_ = Phase::Idle;
        MC::listNamePlayer.clear();
        if (auto* room = Room(); Shown(room)) room->gameObject().SetActive(false);
        if (auto* page = Page()) OpenBox(page->networkBox);
        if (auto* lobby = Lobby()) {
            lobby->CallStart();
            lobby->ShowQuickMessage(AllLanguagesManager::Get("onlineKicked"), 1.5f);
        }
        return;
    }
    if (std::holds_alternative<race::Searching>(message)) {
        if (auto* find = FindDialog()) find->ShowStatus(AllLanguagesManager::Get("onlineSearching"));
        return;
    }
    if (const auto* start = std::get_if<race::RaceStart>(&message)) return RaceGiven(*start);
    if (const auto* rival = std::get_if<race::RivalState>(&message)) {
        if (phase_ == Phase::Racing)
            if (auto* view = RunEffectViewEnemyHandler::Main())
                view->ShowRival(rivalName_, rival->state.score);
        return;
    }
    if (const auto* verdict = std::get_if<race::RaceVerdict>(&message)) return Verdict(*verdict);
}

void OnlineRaceController::Refusal(const race::Refused& refused) {
    // A refused hello means that RaceLink has closed, so the phases that rest on the connection
    // fall back to Idle. Other refusals leave the link open and undo at most a search.
    if (refused.request == "hello") {
        // RaceLink swallows the first ten of these refusals and retries each after 300 ms, so this
        // branch sees one only when those tries are used up.
        if (refused.reason == "in-use") {
            // The last connection of this install is still being let go: try again in a moment.
            reopenAt_ = Clock::now() + std::chrono::seconds(1);
            return;
        }
        Say(RefusalText(refused));
        if (phase_ == Phase::Searching || phase_ == Phase::InRoom) phase_ = Phase::Idle;
        return;
    }
    // The dialog is told that its random join failed; Say below still shows the reason.
    if (refused.request == "join-random")
        if (auto* find = FindDialog(); Shown(find)) find->RandomJoinFailed();
    if (refused.request == "search" && phase_ == Phase::Searching) phase_ = Phase::Idle;
    Say(RefusalText(refused));
}

void OnlineRaceController::RaceGiven(const race::RaceStart& start) {
    phase_ = Phase::Countdown;
    race_ = start.race;
    seed_ = start.seed;
    // startIn is a delay counted from the message's arrival, so the two players' clocks need not
    // agree. 3000 gives a start three seconds from now; -50 counts as 0, and Update begins the run
    // in this same frame.
    startAt_ = Clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(0, start.startIn));
    rivalName_ = start.rivalName;
    // Allows one RunEnded for the new race; without this the flag left by the previous race would
    // hold it back.
    endSent_ = false;
    // While this is set, RaceLink::Open keeps the connection even if the player's name has
    // changed. The verdict clears it, as does closing the link.
    link_.racing = true;
    MC::fbEnemyAvatar = {};  // the rival's picture address is not loaded: the placeholder shows
    if (auto* lobby = Lobby(); Shown(lobby)) lobby->CloseNow();
    if (auto* room = Room(); Shown(room)) room->gameObject().SetActive(false);
    if (auto* find = FindDialog()) find->OpponentFound(rivalName_);
}

void OnlineRaceController::BeginRun() {
    if (auto* find = FindDialog()) find->CloseNow();
    PageMainGameController* page = Page();
    // The phase is still Countdown at this point, so Update tries again on the next frame.
    if (!page) return;
    phase_ = Phase::Racing;
    // Set before ResetGame, so that RunIsRace already answers true while the run is being set up.
    runIsRace_ = true;
    seq_ = 0;
    statesSent_ = picturesSent_ = 0;
    // One second back is well past the 100 ms pace, so Update sends the first state as soon as
    // this returns.
    lastSent_ = Clock::now() - std::chrono::seconds(1);
    // Moved from the planned start to the actual one, because SendRunState counts the run's
    // milliseconds from here.
    startAt_ = Clock::now();
    // Both racers run the same track: from its first piece, whatever the last run left, with the
    // choices drawn from the race's seed. The menu is rebuilt on it and the run starts at once.
    if (TerrainController* track = TerrainController::Main()) track->StartFreshWithSeed(seed_);
    MC::autoTapPlay = true;
    page->ResetGame();
    MC::startViewOnline = true;
    if (auto* picture = SendViewEnemyNewScript::Main()) picture->CallStart();
    if (auto* view = RunEffectViewEnemyHandler::Main()) view->ResetView();
}

void OnlineRaceController::SendRunState() {
    lastSent_ = Clock::now();
    race::RunState state;
    state.seq = seq_++;
    state.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startAt_).count();
    // Rounded first, then limited: a score of 1234.6 is sent as 1235, and a negative one as 0.
    state.score = std::clamp<std::int64_t>(std::llround(MC::scorePlayer), 0, 999'999'999'999);
    state.coins = std::clamp<std::int64_t>(MC::coinPlayer, 0, 999'999'999'999);
    // Without a hero in the scene, the hero and lane fields keep the defaults of RunState.
    if (const HeroControllerScript* hero = HeroControllerScript::Main()) {
        state.hero = std::clamp(static_cast<int>(hero->statusHero), 0, 9);
        state.lane = std::clamp(hero->numberLaneOld, -1, 1);
    }
    link_.Send(state);
    ++statesSent_;
    std::vector<std::uint8_t> picture;
    // A picture is asked for with each state but sent only when TakePicture delivers one, so
    // picturesSent_ can fall behind statesSent_.
    if (auto* view = SendViewEnemyNewScript::Main(); view && view->TakePicture(picture)) {
        link_.SendPicture(std::move(picture));
        ++picturesSent_;
    }
}

void OnlineRaceController::Verdict(const race::RaceVerdict& verdict) {
    // The verdict on an earlier race, such as one given up during its countdown, must not end the
    // current one.
    if (verdict.race != race_) return;
    link_.racing = false;
    lastVerdict_ = std::string(race::VerdictName(verdict.verdict));
    const bool win = verdict.verdict == race::Verdict::Win;
    if (phase_ == Phase::Countdown) {
        // The rival left before the start: no run to show it on.
        phase_ = Phase::Idle;
        if (auto* find = FindDialog(); Shown(find)) {
            find->CancelInvoke();
            find->ShowStatus(AllLanguagesManager::Get(win ? "onlineRivalLeft" : "onlineNoServer"));
        }
        return;
    }
    // A race given up keeps its number in race_, so its verdict passes the check at the top and is
    // dropped here, as no run is left to show it on.
    if (phase_ != Phase::Racing) return;
    // Decided stops the state sending and the end report in Update. runIsRace_ stays set, so the
    // run still counts as a race until the menu returns.
    phase_ = Phase::Decided;
    if (auto* view = RunEffectViewEnemyHandler::Main()) view->StartView(win);
}

void OnlineRaceController::ConnectionLost() {
    // The branches below go by the phase at the time of the loss, while phase_ itself is already
    // Idle.
    const Phase was = phase_;
    phase_ = Phase::Idle;
    if (was == Phase::Searching) reopenAt_.reset();
    if (was == Phase::Countdown) {
        if (auto* find = FindDialog(); Shown(find))
            find->ShowStatus(AllLanguagesManager::Get("onlineNoServer"));
        return;
    }
    if (was == Phase::InRoom) {
        if (auto* room = Room(); Shown(room)) room->ShowStatus(AllLanguagesManager::Get("onlineNoServer"));
        return;
    }
    if (was != Phase::Racing) {
        Say(AllLanguagesManager::Get("onlineNoServer"));
        return;
    }
    // No server to decide the race: the run goes on as the player's own, and ends as one.
    runIsRace_ = false;
    MC::startViewOnline = false;
    SetActive(MC::panelViewEnemy, false);
    // A run that is already over was waiting for a verdict that cannot come now, so it is ended
    // here. runIsRace_ is cleared beforehand, so RunIsRace answers false by then.
    if (MC::statusGame == StatusGame::over) ModulesControllerRun::EndRunWithoutContinue();
}

}  // namespace game
