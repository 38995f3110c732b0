// Rooms, matchmaking and verdicts of the online races.
#include "server/race/RaceHub.h"

#include <algorithm>

#include "server/InputRules.h"
#include "server/race/RaceSession.h"

namespace fl::server {
namespace {

using race::Verdict;

// Keeps the lobby's state in maps keyed by session, id and room name, and turns each session's
// messages into changes of that state and replies. A session enters through Identify, acts through
// Handle and leaves through Gone; BeginRace ties two players to one shared Race, which Decide ends
// once. The helpers for rooms and for starting a race expect mutex_ to be held already, while
// Identify, Handle, Gone and Decide take it themselves. As the mutex is not recursive, Handle and
// Gone note a forfeited race under the lock and call Decide after releasing it.
std::int64_t UnixMs(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// An empty name counts as blank too, since all_of over no characters is true.
bool Blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Joins several lambdas into one visitor with an overload per message type. std::visit needs a
// match for every alternative, so a new client message without a lambda in Handle does not
// compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

RaceHub::RaceHub(ScoreService& service, ServerLog& log, const RaceLimits& limits)
    : service_(service), log_(log), limits_(limits) {}

void RaceHub::Identify(const std::shared_ptr<RaceSession>& session, RacerIdentity who,
                       std::function<void(std::optional<std::string>)> done) {
    {
        std::lock_guard lock(mutex_);
        // insert reports false for an id that is already connected. The refused session gets no
        // Player entry here, so its Gone returns early and the id stays reserved for its holder.
        if (!ids_.insert(who.id).second) return done(std::string("in-use"));
        // The entry exists before the key is checked, with identified still false; Handle ignores
        // the session until the post's outcome sets it.
        Player& player = players_[session.get()];
        player.session = session;
        player.who = who;
    }
    // A post with no score and no race totals: the claim rule decides whether the key may speak
    // for the id (and a key claims an id nobody has claimed), as for any score post.
    ScorePost post;
    post.idUser = who.id;
    post.name = who.name;
    post.avatar = who.avatar;
    post.country = who.country;
    post.key = who.key;
    // The session is captured as a raw pointer and used only as a lookup key: it may have gone
    // before the outcome arrives, and then there is no entry left to mark.
    auto finish = [this, raw = session.get(), done](PostOutcome outcome) {
        if (outcome == PostOutcome::Done) {
            std::lock_guard lock(mutex_);
            if (auto it = players_.find(raw); it != players_.end()) it->second.identified = true;
        }
        done(outcome == PostOutcome::Done     ? std::nullopt
             : outcome == PostOutcome::Denied ? std::optional<std::string>("denied")
                                              : std::optional<std::string>("unavailable"));
    };
    // If the service does not take the post, the session is told so at once. Its id stays reserved
    // until Gone removes the entry.
    if (!service_.SubmitPost(std::move(post), finish)) done(std::string("unavailable"));
}

void RaceHub::Refuse(const std::shared_ptr<RaceSession>& session, std::string_view request,
                     std::string_view reason, std::string_view text) {
    session->Send(race::Refused{std::string(request), std::string(reason), std::string(text)});
}

bool RaceHub::Free(const std::shared_ptr<RaceSession>& session, Player& player, std::string_view request) {
    // The comma operator sends the refusal and then yields false. The race is tested first because
    // a player racing from a room has both race and room set, and "racing" is the reason to give.
    if (player.race) return Refuse(session, request, "racing"), false;
    if (!player.room.empty()) return Refuse(session, request, "in-room"), false;
    if (player.searching) return Refuse(session, request, "searching"), false;
    return true;
}

void RaceHub::SendRoom(const Room& room) {
    race::RoomUpdate update;
    update.room = room.name;
    for (RaceSession* member : room.members) update.players.push_back(players_[member].who.name);
    for (std::size_t i = 0; i < room.members.size(); ++i) {
        // The same update goes to each member but for this flag: the member at index 0 is the
        // host, so the order of members decides who may kick and start.
        update.host = i == 0;
        if (auto s = players_[room.members[i]].session.lock()) s->Send(update);
    }
}

void RaceHub::RemoveFromRoom(RaceSession* session, Player& player) {
    // The room is looked up before player.room is cleared, as that name is the key. An emptied
    // room is erased, so a room in the map has at least one member and members.front() can be read
    // elsewhere.
    const auto it = rooms_.find(player.room);
    player.room.clear();
    if (it == rooms_.end()) return;
    Room& room = it->second;
    room.members.erase(std::remove(room.members.begin(), room.members.end(), session), room.members.end());
    if (room.members.empty()) {
        rooms_.erase(it);
        return;
    }
    SendRoom(room);  // the one left is the host now
}

void RaceHub::Join(RaceSession* session, Player& player, Room& room) {
    room.members.push_back(session);
    player.room = room.name;
    SendRoom(room);
}

void RaceHub::Handle(const std::shared_ptr<RaceSession>& session, const race::ClientMessage& message) {
    std::shared_ptr<Race> forfeit;
    {
        std::lock_guard lock(mutex_);
        const auto found = players_.find(session.get());
        // Messages from a session that is unknown or not yet identified are dropped without a
        // reply.
        if (found == players_.end() || !found->second.identified) return;
        Player& player = found->second;
        RaceSession* self = session.get();
        std::visit(
            Overloaded{
                [&](const race::Hello&) { Refuse(session, "hello", "again"); },
                [&](const race::ListRooms&) {
                    // Open rooms first (those a player can join), then the full and racing ones.
                    race::RoomList list;
                    // Two passes over the map put joinable rooms first and keep name order within
                    // each group. With A racing, B open and C full the list is B, A, C. The cap on
                    // listed rooms therefore cuts the rooms nobody can join first.
                    for (int pass = 0; pass < 2; ++pass)
                        for (const auto& [name, room] : rooms_) {
                            const bool open = !room.racing && room.members.size() < 2;
                            if (open != (pass == 0) || list.rooms.size() >= race::kMaxListedRooms) continue;
                            list.rooms.push_back({name, static_cast<int>(room.members.size()), room.racing});
                        }
                    session->Send(list);
                },
                [&](const race::CreateRoom& m) {
                    if (!Free(session, player, "create")) return;
                    if (Blank(m.room)) return Refuse(session, "create", "empty-name");
                    // The cleaned name is the map key, and JoinRoom cleans its name the same way,
                    // so both spellings lead to the same room.
                    std::string name = CleanName(m.room);
                    if (rooms_.count(name)) return Refuse(session, "create", "taken", race::kRoomTakenText);
                    if (rooms_.size() >= limits_.maxRooms) return Refuse(session, "create", "server-full");
                    // Inserting creates the room. Map elements do not move when others are added
                    // or erased, so the reference holds while Join uses it.
                    Room& room = rooms_[name];
                    room.name = name;
                    Join(self, player, room);
                },
                [&](const race::JoinRoom& m) {
                    if (!Free(session, player, "join")) return;
                    const auto it = rooms_.find(CleanName(m.room));
                    if (it == rooms_.end()) return Refuse(session, "join", "missing");
                    if (it->second.racing) return Refuse(session, "join", "started", race::kRoomStartedText);
                    if (it->second.members.size() >= 2) return Refuse(session, "join", "full");
                    Join(self, player, it->second);
                },
                [&](const race::JoinRandom&) {
                    if (!Free(session, player, "join-random")) return;
                    // Uniformly among the open rooms, in one pass.
                    Room* chosen = nullptr;
                    std::size_t seen = 0;
                    for (auto& [name, room] : rooms_) {
                        if (room.racing || room.members.size() != 1) continue;
                        // The n-th open room replaces the choice with chance 1/n. The first draw
                        // is from 0..0 and always picks; with three rooms the first stays with 1/2
                        // x 2/3 = 1/3, and the others come out at 1/3 too.
                        if (std::uniform_int_distribution<std::size_t>(0, seen++)(random_) == 0)
                            chosen = &room;
                    }
                    if (!chosen) return Refuse(session, "join-random", "none", race::kNoRoomText);
                    Join(self, player, *chosen);
                },
                [&](const race::LeaveRoom&) {
                    if (player.race) {  // leaving a race gives it up
                        // Only noted here, because Decide locks mutex_ itself and would deadlock
                        // under this lock. The player gets a verdict in place of Left.
                        forfeit = player.race;
                        return;
                    }
                    if (player.room.empty()) return Refuse(session, "leave", "not-in-room");
                    RemoveFromRoom(self, player);
                    session->Send(race::Left{});
                },
                [&](const race::Kick&) {
                    const auto it = rooms_.find(player.room);
                    if (it == rooms_.end()) return Refuse(session, "kick", "not-in-room");
                    Room& room = it->second;
                    if (room.racing) return Refuse(session, "kick", "racing");
                    if (room.members.front() != self) return Refuse(session, "kick", "not-host");
                    if (room.members.size() < 2) return Refuse(session, "kick", "alone");
                    RaceSession* guest = room.members[1];
                    Player& kicked = players_[guest];
                    // The guest's own record has to be cleared along with the member list, or Free
                    // would go on refusing it as "in-room".
                    kicked.room.clear();
                    room.members.pop_back();
                    if (auto s = kicked.session.lock()) s->Send(race::Kicked{room.name});
                    SendRoom(room);
                },
                [&](const race::StartRace&) {
                    const auto it = rooms_.find(player.room);
                    if (it == rooms_.end()) return Refuse(session, "start", "not-in-room");
                    Room& room = it->second;
                    if (room.racing) return Refuse(session, "start", "racing");
                    if (room.members.front() != self) return Refuse(session, "start", "not-host");
                    if (room.members.size() < 2) return Refuse(session, "start", "alone");
                    // Set before the race begins, so that nobody can join, kick or start again;
                    // the room stays listed as racing until Decide erases it.
                    room.racing = true;
                    BeginRace(room.members[0], room.members[1], room.name);
                },
                [&](const race::Search&) {
                    if (player.searching) return session->Send(race::Searching{});
                    if (!Free(session, player, "search")) return;
                    // Takes the longest-waiting searcher first and skips entries whose player has
                    // gone or no longer searches. The one found becomes side 0 and the new
                    // searcher side 1, with an empty room name since no room is involved.
                    while (!searching_.empty()) {
                        RaceSession* other = searching_.front();
                        searching_.pop_front();
                        const auto it = players_.find(other);
                        if (it == players_.end() || !it->second.searching) continue;
                        it->second.searching = false;
                        return BeginRace(other, self, {});
                    }
                    player.searching = true;
                    searching_.push_back(self);
                    session->Send(race::Searching{});
                },
                [&](const race::CancelSearch&) {
                    if (!player.searching) return Refuse(session, "cancel-search", "not-searching");
                    player.searching = false;
                    searching_.erase(std::remove(searching_.begin(), searching_.end(), self),
                                     searching_.end());
                    // Left also confirms the end of a search, not just of a stay in a room.
                    session->Send(race::Left{});
                },
                [&](const race::RunState&) {},  // the session relays these itself
                [&](const race::RunEnded&) {},
            },
            message);
    }
    if (forfeit) {
        Decide(forfeit, forfeit->SideOf(session.get()), Verdict::Fail, "left");
    }
}

void RaceHub::BeginRace(RaceSession* a, RaceSession* b, const std::string& room) {
    auto race = std::make_shared<Race>();
    race->id = nextRace_++;
    race->seed = static_cast<std::uint32_t>(random_());
    race->room = room;
    const auto now = std::chrono::system_clock::now();
    // The race's own start is on the steady clock, which changes to the system time do not move.
    // The clients get the same moment twice: as Unix time in startAt and as a wait in startIn,
    // 3000 ms by default.
    race->start = std::chrono::steady_clock::now() + limits_.countdown;
    RaceSession* sides[2] = {a, b};
    std::shared_ptr<RaceSession> live[2];
    for (int i = 0; i < 2; ++i) {
        Player& p = players_[sides[i]];
        // From here on the race is what Free, LeaveRoom and Gone see first. It is set even for a
        // side whose session has expired, so that its Gone finds a race to forfeit.
        p.race = race;
        race->racers[i] = p.who;
        live[i] = p.session.lock();
        race->sides[i] = live[i];
        race->raw[i] = sides[i];
    }
    for (int i = 0; i < 2; ++i) {
        if (!live[i]) continue;  // gone already: its Gone() forfeits the race
        race::RaceStart start;
        start.race = race->id;
        start.seed = race->seed;
        start.startAt = UnixMs(now + limits_.countdown);
        start.startIn = limits_.countdown.count();
        start.rivalName = race->racers[1 - i].name;
        start.rivalAvatar = race->racers[1 - i].avatar;
        live[i]->BeginRace(race, i, std::move(start));
    }
}

void RaceHub::Decide(const std::shared_ptr<Race>& race, int loser, Verdict verdict, std::string_view reason) {
    // exchange returns the old value, so of several callers at once, such as both players leaving,
    // just one goes on and the verdicts are stored and sent once.
    if (race->decided.exchange(true)) return;
    {
        std::lock_guard lock(mutex_);
        // Both players are released before the verdicts go out, so they can join or search as soon
        // as they hear. Comparing the race keeps a player's newer race untouched.
        for (const auto& side : race->sides)
            if (auto s = side.lock())
                if (auto it = players_.find(s.get()); it != players_.end() && it->second.race == race) {
                    it->second.race.reset();
                    it->second.room.clear();
                }
        if (!race->room.empty()) rooms_.erase(race->room);
    }
    const int winner = 1 - loser;
    // While the server stops nothing is stored, but the verdicts are still sent to the sides that
    // are connected.
    if (!stopping_.load()) {
        Store(race->racers[loser], verdict);
        Store(race->racers[winner], Verdict::Win);
    }
    // The winner hears the loser's reason with a prefix: "left" becomes "rival-left".
    const std::string rivalReason = "rival-" + std::string(reason);
    if (auto s = race->sides[loser].lock()) s->EndRace({race->id, verdict, std::string(reason)});
    if (auto s = race->sides[winner].lock()) s->EndRace({race->id, Verdict::Win, rivalReason});
}

void RaceHub::Store(const RacerIdentity& who, Verdict verdict) {
    ScorePost post;
    post.idUser = who.id;
    post.name = who.name;
    post.avatar = who.avatar;
    post.country = who.country;
    post.key = who.key;
    // One of the three flags is set, so each stored post counts towards a single total.
    post.win = verdict == Verdict::Win;
    post.lose = verdict == Verdict::Lose;
    post.fail = verdict == Verdict::Fail;
    // The id is copied into the callback because it can run after this call has returned. A
    // verdict that fails to store is logged and not tried again.
    auto done = [this, id = who.id](PostOutcome outcome) {
        if (outcome != PostOutcome::Done) log_.Error("race verdict for " + id + " not stored");
    };
    if (!service_.SubmitPost(std::move(post), done))
        log_.Error("race verdict for " + who.id + " not stored: writer busy");
}

void RaceHub::Gone(RaceSession* session) {
    std::shared_ptr<Race> race;
    int side = 0;
    {
        std::lock_guard lock(mutex_);
        const auto it = players_.find(session);
        if (it == players_.end()) return;
        Player& player = it->second;
        if (player.searching)
            searching_.erase(std::remove(searching_.begin(), searching_.end(), session), searching_.end());
        // A player in a race keeps the room here: Decide erases it whole, so the rival gets no
        // room update in the middle of the race.
        if (!player.room.empty() && !player.race) RemoveFromRoom(session, player);
        race = player.race;
        if (race) side = race->SideOf(session);
        ids_.erase(player.who.id);
        // Erasing ends the life of player, so the race and side were copied out before. With the
        // entry gone, Decide resets and notifies the rival as usual, and the id is free for a new
        // connection.
        players_.erase(it);
    }
    if (race) Decide(race, side, Verdict::Fail, "left");
}

}  // namespace fl::server
