// The race lobby over real sockets on 127.0.0.1: the hello and its key, rooms (create, list, join,
// random join, leave, kick, start), every refusal, a third player, and matchmaking.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/online/RaceHarness.h"
#include "tests/server/TestServer.h"

namespace fl::race::test {
namespace {

using server::test::Backend;
using server::test::TestDatabase;
using server::test::TestServer;

// Drives a real server through sockets: players connect, send requests and read the answers, so a
// test must take the answers it relies on before the next step. GoogleTest builds a new fixture
// for each test, which gives each one its own server and players. The helpers cover the steps that
// recur: a welcomed player, a player coming back after a disconnect, an expected refusal and the
// current room list.
class Lobby : public ::testing::Test {
  protected:
    Lobby() : db_(Backend::Sqlite), server_(db_.Location()) {}

    std::uint16_t Port() { return server_.Port(); }
    // A player the server has welcomed.
    std::unique_ptr<Player> Join(const std::string& id, const std::string& name) {
        // Constructing the player is enough to get a welcome, as the hello goes out on connect
        // unless the fifth argument is false.
        auto player = std::make_unique<Player>(Port(), id, name);
        const auto welcome = player->Next<Welcome>();
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. The player is
        // returned even when the welcome failed, and the failure carries its id.
        EXPECT_TRUE(welcome) << id;
        return player;
    }
    // The server has seen the player with this id go once the id may say hello again.
    std::unique_ptr<Player> Rejoin(const std::string& id, const std::string& name) {
        // The server notices a closed socket some time after the client drops it, so one try is
        // not enough. 100 tries with a 20 ms pause allow at least 2 seconds.
        for (int attempt = 0; attempt < 100; ++attempt) {
            auto again = std::make_unique<Player>(Port(), id, name);
            // Whatever comes first is taken, so a refusal settles this try. A new Player is needed
            // for the next one, since a refused hello closes its connection.
            const auto answer = again->NextMessage();
            if (answer && std::holds_alternative<Welcome>(*answer)) return again;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Reached when no try was welcomed. The caller gets null, so it has to check the pointer
        // before using it.
        ADD_FAILURE() << id << " never welcomed again";
        return nullptr;
    }
    // The text is compared even when the caller leaves it out, so a refusal that unexpectedly
    // carries one fails. ASSERT leaves this helper only; the calling test goes on.
    static void ExpectRefused(Player& p, const std::string& request, const std::string& reason,
                              std::string_view text = {}) {
        const auto refused = p.Next<Refused>();
        ASSERT_TRUE(refused) << request << " " << reason;
        EXPECT_EQ(refused->request, request);
        EXPECT_EQ(refused->reason, reason);
        EXPECT_EQ(refused->text, text);
    }
    // A missing answer and a list without rooms both come back as an empty vector.
    static std::vector<RoomEntry> Rooms(Player& p) {
        p.Client().Send(ListRooms{});
        const auto list = p.Next<RoomList>();
        return list ? list->rooms : std::vector<RoomEntry>{};
    }

    // Declared before the server because the server is built from its location. Members are
    // destroyed in reverse order, so the server stops before the database goes.
    TestDatabase db_;
    TestServer server_;
};

TEST_F(Lobby, TheWelcomeCarriesTheCleanedName) {
    // The outer spaces go, and the run of space, zero-width space and space in the middle becomes
    // a single space, which leaves "Ann Lee".
    Player p(Port(), "dev-a", "  Ann \u200B Lee ");
    const auto welcome = p.Next<Welcome>();
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->version, kProtocolVersion);
    EXPECT_EQ(welcome->name, "Ann Lee");
}

TEST_F(Lobby, AHelloIsRefusedForABadVersionIdOrKeyAndTheConnectionCloses) {
    struct Case {
        int version;
        std::string id;
        std::string key;
        std::string reason;
    };
    // The first row has a matching id and key, so only its number 2 can be at fault. The id rows
    // carry a full key and the key rows a well-formed id, so each expected reason has a single
    // cause.
    const Case cases[] = {{2, "dev-v", KeyFor("dev-v"), "version"},
                          {1, "Null", KeyFor("x"), "bad-id"},
                          {1, "dev;drop", KeyFor("x"), "bad-id"},
                          {1, "dev-k", "short", "bad-key"},
                          {1, "dev-k", "", "bad-key"}};
    for (const Case& c : cases) {
        // The plain client is used instead of Player so that each field of the hello can be set
        // freely.
        RaceClient client;
        Hello hello;
        hello.version = c.version;
        hello.id = c.id;
        hello.key = c.key;
        hello.name = "X";
        client.Connect("127.0.0.1", Port(), "/race", hello);
        std::optional<Refused> refused;
        bool closed = false;
        // Reads until the connection closes or a wait runs out, and keeps the refusal on the way.
        // Both are checked after the loop, because the refusal has to arrive and the close has to
        // follow.
        for (auto e = client.Wait(kPatience); e; e = client.Wait(kPatience)) {
            if (e->kind == ClientEvent::Kind::Message)
                if (const auto* r = std::get_if<Refused>(&e->message)) refused = *r;
            if (e->kind == ClientEvent::Kind::Closed) {
                closed = true;
                break;
            }
        }
        ASSERT_TRUE(refused) << c.reason;
        EXPECT_EQ(refused->request, "hello");
        EXPECT_EQ(refused->reason, c.reason);
        EXPECT_TRUE(closed) << c.reason;
    }
}

TEST_F(Lobby, AnIdClaimedByAnotherKeyIsDeniedAndAKeyClaimsAnUnclaimedId) {
    // A score post with a key claims the id first.
    server::test::PlayerPost post;
    post.id = "dev-owner";
    post.key = KeyFor("dev-owner");
    ASSERT_EQ(server::test::PostScore(Port(), post), "Done");
    // The fourth argument replaces the key Player would use for this id. The id was claimed by the
    // post above with another key, so the hello is well formed and still denied.
    Player impostor(Port(), "dev-owner", "Mallory", KeyFor("someone-else"));
    const auto refused = impostor.Next<Refused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, "denied");
    EXPECT_TRUE(impostor.WaitClosed());

    // Without a key argument the player presents the key that the score post used, so the claim
    // made there also holds for the race.
    Player owner(Port(), "dev-owner", "Ann");
    EXPECT_TRUE(owner.Next<Welcome>());

    // A hello claims an id nobody has claimed: a score post without that key is then denied.
    Player fresh(Port(), "dev-fresh", "Bob");
    // The welcome has to be read before the post. Otherwise the post could reach the server first,
    // over its own connection, while the id is still unclaimed.
    ASSERT_TRUE(fresh.Next<Welcome>());
    server::test::PlayerPost other;
    other.id = "dev-fresh";
    EXPECT_EQ(server::test::PostScore(Port(), other), "Denied");
}

TEST_F(Lobby, ASecondConnectionOfAConnectedPlayerIsRefused) {
    auto first = Join("dev-twice", "Ann");
    Player second(Port(), "dev-twice", "Ann");
    const auto refused = second.Next<Refused>();
    ASSERT_TRUE(refused);
    // The key is the right one here, so the reason is "in-use" and not "denied".
    EXPECT_EQ(refused->reason, "in-use");
    EXPECT_TRUE(second.WaitClosed());
    // The first one is untouched, and once it is gone the id may connect again.
    EXPECT_TRUE(Rooms(*first).empty());
    // Destroying the player closes its socket without any farewell message, so Rejoin has to retry
    // until the server has noticed.
    first.reset();
    EXPECT_TRUE(Rejoin("dev-twice", "Ann"));
}

TEST_F(Lobby, MessagesBeforeTheWelcomeAndAfterItThatAreNotMessagesAreRefused) {
    // The last argument holds the hello back, which leaves a connection that is open but not yet
    // welcomed.
    Player p(Port(), "dev-early", "Ann", {}, false);
    p.Client().Send(ListRooms{});
    ExpectRefused(p, "rooms", "hello-first");
    // The early request was refused without closing the connection, so the same player can still
    // say hello and be welcomed.
    p.Client().Send(p.MakeHello());
    ASSERT_TRUE(p.Next<Welcome>());
    p.Client().Send(p.MakeHello());
    ExpectRefused(p, "hello", "again");
    // The JSON can be read and names its type, so the refusal says "join" although the room is a
    // number. The text sent next cannot be parsed at all, and "?" stands in for the type.
    p.Client().SendRaw(R"({"t":"join","room":7})", false);
    ExpectRefused(p, "join", "malformed");
    p.Client().SendRaw("{not json", false);
    ExpectRefused(p, "?", "malformed");
}

TEST_F(Lobby, RoomsAreCreatedListedJoinedAndStartedAndAThirdPlayerIsRefused) {
    auto ann = Join("dev-ann", "Ann");
    auto bob = Join("dev-bob", "Bob");
    auto cy = Join("dev-cy", "Cy");

    ann->Client().Send(CreateRoom{"Alpha"});
    auto room = ann->Next<RoomUpdate>();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->room, "Alpha");
    EXPECT_EQ(room->players, std::vector<std::string>{"Ann"});
    EXPECT_TRUE(room->host);

    // An entry holds the name, the number of players and whether the race has started.
    EXPECT_EQ(Rooms(*bob), (std::vector<RoomEntry>{{"Alpha", 1, false}}));
    bob->Client().Send(CreateRoom{"Alpha"});
    ExpectRefused(*bob, "create", "taken", kRoomTakenText);

    bob->Client().Send(JoinRoom{"Alpha"});
    // A join is announced to both members. The names come in order of joining, while the host flag
    // depends on who receives the update: true for Ann, false for Bob.
    for (Player* p : {ann.get(), bob.get()}) {
        room = p->Next<RoomUpdate>();
        ASSERT_TRUE(room);
        EXPECT_EQ(room->players, (std::vector<std::string>{"Ann", "Bob"}));
        EXPECT_EQ(room->host, p == ann.get());
    }
    cy->Client().Send(JoinRoom{"Alpha"});
    ExpectRefused(*cy, "join", "full");
    // The refused join leaves the room as it was: still two players and not started.
    EXPECT_EQ(Rooms(*cy), (std::vector<RoomEntry>{{"Alpha", 2, false}}));

    bob->Client().Send(StartRace{});
    ExpectRefused(*bob, "start", "not-host");
    ann->Client().Send(StartRace{});
    const auto a = ann->Next<RaceStart>();
    const auto b = bob->Next<RaceStart>();
    ASSERT_TRUE(a && b);
    // Both racers must get the same race, seed and start time, or they would not be running the
    // same race. Only the rival's name differs.
    EXPECT_EQ(a->race, b->race);
    EXPECT_EQ(a->seed, b->seed);
    EXPECT_EQ(a->startAt, b->startAt);
    EXPECT_EQ(a->startIn, kCountdownMs);
    EXPECT_EQ(a->rivalName, "Bob");
    EXPECT_EQ(b->rivalName, "Ann");

    // The room still has two players, yet the reason is now "started" where it was "full" before,
    // so a running race takes precedence over a full room.
    cy->Client().Send(JoinRoom{"Alpha"});
    ExpectRefused(*cy, "join", "started", kRoomStartedText);
    EXPECT_EQ(Rooms(*cy), (std::vector<RoomEntry>{{"Alpha", 2, true}}));
}

TEST_F(Lobby, TheListShowsOpenRoomsFirst) {
    auto ann = Join("dev-ann", "Ann");
    auto bob = Join("dev-bob", "Bob");
    auto cy = Join("dev-cy", "Cy");
    ann->Client().Send(CreateRoom{"Aa"});
    ASSERT_TRUE(ann->Next<RoomUpdate>());
    bob->Client().Send(JoinRoom{"Aa"});
    ASSERT_TRUE(bob->Next<RoomUpdate>());
    cy->Client().Send(CreateRoom{"Zz"});
    ASSERT_TRUE(cy->Next<RoomUpdate>());
    // "Aa" was created first and also sorts first by name, so only its lack of a free place can
    // put it behind "Zz". It has not started: open means here that someone can still join.
    EXPECT_EQ(Rooms(*cy), (std::vector<RoomEntry>{{"Zz", 1, false}, {"Aa", 2, false}}));
}

TEST_F(Lobby, EveryRefusalOfTheLobby) {
    auto ann = Join("dev-ann", "Ann");
    auto bob = Join("dev-bob", "Bob");
    // Alone and in no room.
    ann->Client().Send(JoinRandom{});
    ExpectRefused(*ann, "join-random", "none", kNoRoomText);
    ann->Client().Send(JoinRoom{"Nowhere"});
    ExpectRefused(*ann, "join", "missing");
    ann->Client().Send(LeaveRoom{});
    ExpectRefused(*ann, "leave", "not-in-room");
    ann->Client().Send(Kick{});
    ExpectRefused(*ann, "kick", "not-in-room");
    ann->Client().Send(StartRace{});
    ExpectRefused(*ann, "start", "not-in-room");
    ann->Client().Send(CancelSearch{});
    ExpectRefused(*ann, "cancel-search", "not-searching");
    ann->Client().Send(RunEnded{});
    ExpectRefused(*ann, "end", "not-racing");
    // A name of nothing but spaces is empty once cleaned, so no room is made and Ann is still free
    // to create "Alpha" next.
    ann->Client().Send(CreateRoom{"   "});
    ExpectRefused(*ann, "create", "empty-name");
    // In a room of one.
    ann->Client().Send(CreateRoom{"Alpha"});
    ASSERT_TRUE(ann->Next<RoomUpdate>());
    // Ann is the host by now, so the only thing in the way of a kick or a start is the missing
    // second player.
    ann->Client().Send(Kick{});
    ExpectRefused(*ann, "kick", "alone");
    ann->Client().Send(StartRace{});
    ExpectRefused(*ann, "start", "alone");
    ann->Client().Send(CreateRoom{"Beta"});
    ExpectRefused(*ann, "create", "in-room");
    ann->Client().Send(Search{});
    ExpectRefused(*ann, "search", "in-room");
    ann->Client().Send(JoinRandom{});
    ExpectRefused(*ann, "join-random", "in-room");
    // A guest may not kick or start.
    bob->Client().Send(JoinRoom{"Alpha"});
    ASSERT_TRUE(ann->Next<RoomUpdate>());
    // Both updates are read before going on, so Bob is surely a guest when he tries to kick.
    ASSERT_TRUE(bob->Next<RoomUpdate>());
    bob->Client().Send(Kick{});
    ExpectRefused(*bob, "kick", "not-host");
    // Searching.
    auto cy = Join("dev-cy", "Cy");
    cy->Client().Send(Search{});
    ASSERT_TRUE(cy->Next<Searching>());
    cy->Client().Send(CreateRoom{"Gamma"});
    ExpectRefused(*cy, "create", "searching");
    cy->Client().Send(CancelSearch{});
    // Left answers a cancelled search as well as a departure from a room.
    ASSERT_TRUE(cy->Next<Left>());
    // Racing: nothing of the lobby until the verdict.
    ann->Client().Send(StartRace{});
    ASSERT_TRUE(ann->Next<RaceStart>());
    ASSERT_TRUE(bob->Next<RaceStart>());
    // Bob is in a room and "Zeta" does not exist, yet the reason is "racing" each time: the race
    // is checked before "in-room" and "missing".
    for (const ClientMessage& m :
         std::vector<ClientMessage>{CreateRoom{"Delta"}, JoinRoom{"Zeta"}, JoinRandom{}, Search{}}) {
        bob->Client().Send(m);
        const auto refused = bob->Next<Refused>();
        ASSERT_TRUE(refused) << Encode(m);
        EXPECT_EQ(refused->reason, "racing") << Encode(m);
    }
    // Being the host does not help either, as the race also blocks the two requests reserved for
    // the host.
    ann->Client().Send(Kick{});
    ExpectRefused(*ann, "kick", "racing");
    ann->Client().Send(StartRace{});
    ExpectRefused(*ann, "start", "racing");
}

TEST_F(Lobby, ARandomJoinTakesAnOpenRoomOnly) {
    auto ann = Join("dev-ann", "Ann");
    auto bob = Join("dev-bob", "Bob");
    auto cy = Join("dev-cy", "Cy");
    auto dee = Join("dev-dee", "Dee");
    ann->Client().Send(CreateRoom{"Full"});
    ASSERT_TRUE(ann->Next<RoomUpdate>());
    bob->Client().Send(JoinRoom{"Full"});
    // Bob's update proves that the room is full. Dee asks over another connection, and without
    // this wait her request could arrive while there is still a place.
    ASSERT_TRUE(bob->Next<RoomUpdate>());
    ASSERT_TRUE(ann->Next<RoomUpdate>());
    dee->Client().Send(JoinRandom{});
    ExpectRefused(*dee, "join-random", "none", kNoRoomText);
    cy->Client().Send(CreateRoom{"Open"});
    ASSERT_TRUE(cy->Next<RoomUpdate>());
    dee->Client().Send(JoinRandom{});
    const auto room = dee->Next<RoomUpdate>();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->room, "Open");
    EXPECT_EQ(room->players, (std::vector<std::string>{"Cy", "Dee"}));
}

TEST_F(Lobby, TheHostKicksTheGuestAndTheRoomGoesOnWhenTheHostLeaves) {
    auto ann = Join("dev-ann", "Ann");
    auto bob = Join("dev-bob", "Bob");
    ann->Client().Send(CreateRoom{"Alpha"});
    ASSERT_TRUE(ann->Next<RoomUpdate>());
    bob->Client().Send(JoinRoom{"Alpha"});
    ASSERT_TRUE(ann->Next<RoomUpdate>());
    ASSERT_TRUE(bob->Next<RoomUpdate>());

    // Kick names nobody: a room holds two players at most, so it can only mean the other one.
    ann->Client().Send(Kick{});
    const auto kicked = bob->Next<Kicked>();
    ASSERT_TRUE(kicked);
    EXPECT_EQ(kicked->room, "Alpha");
    const auto room = ann->Next<RoomUpdate>();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->players, std::vector<std::string>{"Ann"});
    // The kicked guest is in no room: it cannot start, it may join again.
    bob->Client().Send(StartRace{});
    ExpectRefused(*bob, "start", "not-in-room");
    bob->Client().Send(JoinRoom{"Alpha"});
    // Ann and Bob both take the update for this second join, so the one Bob reads after Ann leaves
    // is really about her leaving.
    ASSERT_TRUE(ann->Next<RoomUpdate>());
    ASSERT_TRUE(bob->Next<RoomUpdate>());

    ann->Client().Send(LeaveRoom{});
    EXPECT_TRUE(ann->Next<Left>());
    const auto now = bob->Next<RoomUpdate>();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->players, std::vector<std::string>{"Bob"});
    // The remaining guest becomes the host, so the room can be used further. It disappears from
    // the list only when Bob leaves too.
    EXPECT_TRUE(now->host);
    bob->Client().Send(LeaveRoom{});
    EXPECT_TRUE(bob->Next<Left>());
    EXPECT_TRUE(Rooms(*ann).empty());
}

TEST_F(Lobby, APlayerWhoDisconnectsLeavesItsRoomAndItsSearch) {
    auto ann = Join("dev-ann", "Ann");
    auto bob = Join("dev-bob", "Bob");
    ann->Client().Send(CreateRoom{"Alpha"});
    ASSERT_TRUE(ann->Next<RoomUpdate>());
    bob->Client().Send(JoinRoom{"Alpha"});
    ASSERT_TRUE(ann->Next<RoomUpdate>());
    ASSERT_TRUE(bob->Next<RoomUpdate>());
    // Bob sends no LeaveRoom; the closed connection alone must take him out and bring Ann a new
    // list.
    bob.reset();
    const auto room = ann->Next<RoomUpdate>();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->players, std::vector<std::string>{"Ann"});

    // A searcher who went away is not paired.
    auto cy = Join("dev-cy", "Cy");
    cy->Client().Send(Search{});
    ASSERT_TRUE(cy->Next<Searching>());
    cy.reset();
    cy = Rejoin("dev-cy", "Cy");  // the server has seen Cy go
    // The returned Cy is connected but has not searched again. If the old search were still
    // queued, Dee could be paired with it instead of waiting for Eve.
    auto dee = Join("dev-dee", "Dee");
    auto eve = Join("dev-eve", "Eve");
    dee->Client().Send(Search{});
    EXPECT_TRUE(dee->Next<Searching>());
    eve->Client().Send(Search{});
    const auto race = eve->Next<RaceStart>();
    ASSERT_TRUE(race);
    EXPECT_EQ(race->rivalName, "Dee");
}

TEST_F(Lobby, TwoSearchersArePairedWithinASecond) {
    auto ann = Join("dev-ann", "Ann");
    auto bob = Join("dev-bob", "Bob");
    ann->Client().Send(Search{});
    // Ann's search must be confirmed first, so that she is the one waiting when Bob's arrives.
    ASSERT_TRUE(ann->Next<Searching>());
    bob->Client().Send(Search{});
    // The limit applies to each read separately and replaces the default patience, which would let
    // a slow pairing pass.
    const auto b = bob->Next<RaceStart>(std::chrono::seconds(1));
    const auto a = ann->Next<RaceStart>(std::chrono::seconds(1));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->race, b->race);
    EXPECT_EQ(a->seed, b->seed);
    EXPECT_EQ(a->rivalName, "Bob");
    EXPECT_EQ(b->rivalName, "Ann");
}

TEST_F(Lobby, TheEmbeddedServerHasTheRaceEndpoint) {
    // It runs beside the fixture's own server, so it gets a different database file in the same
    // folder and its own port.
    auto embedded =
        std::make_unique<server::ScoreServer>(server::EmbeddedOptions(db_.Folder() / "embedded.db", {}));
    const auto address = RaceAddressFor(embedded->BaseUrl());
    ASSERT_TRUE(address);
    EXPECT_EQ(embedded->RaceUrl(), "ws://127.0.0.1:" + std::to_string(embedded->Port()) + "/race");
    // Connects to the port and path worked out from the base address, which shows that the derived
    // address really leads to the endpoint.
    Player p(address->port, "dev-emb", "Ann", {}, true, address->path);
    EXPECT_TRUE(p.Next<Welcome>());
}

TEST_F(Lobby, OtherPathsDoNotUpgrade) {
    // "/racer" begins with "/race", so a server that compared only the start of the path would let
    // it in.
    Player p(Port(), "dev-path", "Ann", {}, true, "/racer");
    EXPECT_TRUE(p.WaitClosed());
    EXPECT_FALSE(p.NextMessage(std::chrono::milliseconds(100)));
}

}  // namespace
}  // namespace fl::race::test
