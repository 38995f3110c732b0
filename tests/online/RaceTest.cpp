// Races over real sockets: states and live pictures relayed to the rival (pictures that are not
// 60 x 80 JPEGs dropped), and the verdicts the server decides (the first to end loses, a player
// who leaves, disconnects or goes silent fails) as they are sent and stored for the race list.
#include <gtest/gtest.h>

#include "tests/online/RaceFixture.h"

namespace fl::race::test {
namespace {

using server::PlayerRecord;

// Plays whole races between Ann and Bob over a running server. Race() from the fixture puts both
// into a race, a test then sends what one side does, and the outcome is followed from the messages
// the players get to the stored records and the race list. The stored verdict test at the end
// builds its own database, server and players instead, once per back end. Next takes the oldest
// waiting message and fails on another type, so the tests must consume messages in the order the
// server sends them.
class Racing : public RaceFixture {};

TEST_F(Racing, StatesAndPicturesReachTheRivalAsSent) {
    Race();
    const RunState sent{3, 300, 1234, 56, 2, -1};
    ann_->Client().Send(sent);
    EXPECT_EQ(bob_->NextRivalState(), sent);
    bob_->Client().Send(RunState{1, 100, 10, 1, 1, 1});
    EXPECT_EQ(ann_->NextRivalState(), (RunState{1, 100, 10, 1, 1, 1}));

    const auto picture = TestPicture(1);
    ann_->Client().SendPicture(picture);
    EXPECT_EQ(bob_->NextPicture(), picture);
}

TEST_F(Racing, PicturesThatAreNot60By80JpegsAreDropped) {
    Race();
    auto swapped = TestPicture(1);  // the frame header says 80 x 60
    // FF C0 opens a baseline JPEG's frame header: two marker bytes, two of length, one of
    // precision, then the height at i + 5 and i + 6 and the width at i + 7 and i + 8. Swapping the
    // pairs turns 60 x 80 into 80 x 60 and leaves the rest valid. The bound i + 8 keeps the last
    // swapped byte inside the vector.
    for (std::size_t i = 2; i + 8 < swapped.size(); ++i)
        if (swapped[i] == 0xFF && swapped[i + 1] == 0xC0) {
            std::swap(swapped[i + 5], swapped[i + 7]);
            std::swap(swapped[i + 6], swapped[i + 8]);
            break;
        }
    auto cut = TestPicture(1);
    // The frame header still says 60 x 80, so this one can be told from a good picture only by
    // looking past the header.
    cut.resize(cut.size() - 10);
    const std::vector<std::vector<std::uint8_t>> bad{{'P', 'N', 'G'}, swapped, cut, {}};
    for (const auto& picture : bad) ann_->Client().SendPicture(picture);
    const auto good = TestPicture(2);
    ann_->Client().SendPicture(good);
    EXPECT_EQ(bob_->NextPicture(), good);  // the first to arrive is the good one
    EXPECT_TRUE(server_.WaitForLogLine("picture dropped", kPatience));
}

TEST_F(Racing, TheFirstToEndLosesAndTheVerdictsReachTheRaceList) {
    Race();
    ann_->Client().Send(RunEnded{});
    ExpectVerdict(*ann_, Verdict::Lose, "ended", race_);
    ExpectVerdict(*bob_, Verdict::Win, "rival-ended", race_);
    EXPECT_EQ(server::test::AskUntil([&] { return server::test::WinsList(Port()); }, "Bob;Null;1\n"),
              "Bob;Null;1\n");
    const PlayerRecord ann = Stored("dev-ann", [](const PlayerRecord& p) { return p.losses > 0; });
    EXPECT_EQ(ann.wins, 0);
    EXPECT_EQ(ann.losses, 1);
    EXPECT_EQ(ann.fails, 0);
    EXPECT_EQ(ann.name, "Ann");
    const PlayerRecord bob = Stored("dev-bob", [](const PlayerRecord& p) { return p.wins > 0; });
    EXPECT_EQ(bob.wins, 1);
    EXPECT_EQ(bob.losses + bob.fails, 0);

    // The race is over: the loser's end is refused, states go nowhere, both are free again.
    ann_->Client().Send(RunEnded{});
    const auto refused = ann_->Next<Refused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, "not-racing");
    ann_->Client().Send(RunState{99, 9900, 1, 1, 1, 0});
    // An absence can only be shown by waiting, so this takes the full 300 ms when it passes.
    EXPECT_FALSE(bob_->NextRivalState(std::chrono::milliseconds(300)));
    bob_->Client().Send(CreateRoom{"Again"});
    // Next would fail on an older message of another type, so this also shows that Bob was sent
    // nothing else since his verdict.
    EXPECT_TRUE(bob_->Next<RoomUpdate>());
}

// Which end the server takes first is open, so the winner is read from the verdicts and the stored
// records are checked to match.
TEST_F(Racing, BothEndingAtOnceGivesOneWinnerAndOneLoser) {
    Race();
    ann_->Client().Send(RunEnded{});
    bob_->Client().Send(RunEnded{});
    const auto a = ann_->NextMessage();
    const auto b = bob_->NextMessage();
    ASSERT_TRUE(a && b);
    const auto* va = std::get_if<RaceVerdict>(&*a);
    const auto* vb = std::get_if<RaceVerdict>(&*b);
    ASSERT_TRUE(va && vb);
    // A Win paired with a Fail would pass these two checks; the stored loss below rules that out.
    EXPECT_NE(va->verdict, vb->verdict);
    EXPECT_TRUE(va->verdict == Verdict::Win || vb->verdict == Verdict::Win);
    const std::string winner = va->verdict == Verdict::Win ? "dev-ann" : "dev-bob";
    const std::string loser = va->verdict == Verdict::Win ? "dev-bob" : "dev-ann";
    EXPECT_EQ(Stored(winner, [](const PlayerRecord& p) { return p.wins > 0; }).wins, 1);
    const PlayerRecord lost = Stored(loser, [](const PlayerRecord& p) { return p.losses > 0; });
    EXPECT_EQ(lost.losses, 1);
    EXPECT_EQ(lost.wins, 0);
}

TEST_F(Racing, ARacerWhoDisconnectsFailsAndTheRivalWins) {
    Race();
    // Destroying the player takes its connection down without a LeaveRoom, so only Bob is left to
    // be told a verdict.
    ann_.reset();
    ExpectVerdict(*bob_, Verdict::Win, "rival-left", race_);
    EXPECT_EQ(Stored("dev-ann", [](const PlayerRecord& p) { return p.fails > 0; }).fails, 1);
    EXPECT_EQ(Stored("dev-bob", [](const PlayerRecord& p) { return p.wins > 0; }).wins, 1);
}

TEST_F(Racing, ARacerWhoLeavesFails) {
    Race();
    // Unlike a disconnect, leaving keeps the connection open, so the leaver is told its own
    // verdict too.
    bob_->Client().Send(LeaveRoom{});
    ExpectVerdict(*bob_, Verdict::Fail, "left", race_);
    ExpectVerdict(*ann_, Verdict::Win, "rival-left", race_);
}

TEST_F(Racing, ASilentRacerFailsWhileTheOtherKeepsRunning) {
    Race();
    {
        // Ann sends nothing from here on. The runner for Bob lives until the end of this block,
        // past both verdicts.
        Runner running(*bob_);
        ExpectVerdict(*ann_, Verdict::Fail, "silent", race_);
        ExpectVerdict(*bob_, Verdict::Win, "rival-silent", race_);
    }
    const PlayerRecord ann = Stored("dev-ann", [](const PlayerRecord& p) { return p.fails > 0; });
    EXPECT_EQ(ann.fails, 1);
    EXPECT_EQ(ann.losses, 0);
    // The silent one is still connected, in the lobby.
    ann_->Client().Send(ListRooms{});
    EXPECT_TRUE(ann_->Next<RoomList>());
}

TEST_F(Racing, PicturesAloneKeepARacerHeard) {
    Race();
    Runner running(*bob_);
    for (int i = 0; i < 15; ++i) {  // 1.5 s of pictures, no states
        ann_->Client().SendPicture(TestPicture(i));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A verdict that came during the loop would still be waiting in Ann's client and be taken
    // here, so the short limit covers the whole run.
    EXPECT_FALSE(ann_->Next<RaceVerdict>(std::chrono::milliseconds(100)));
}

TEST_F(Racing, NobodyElseCanEndARace) {
    Race();
    Runner running(*bob_);
    auto cy = Welcomed("dev-cy", "Cy");
    cy->Client().Send(RunEnded{});
    const auto refused = cy->Next<Refused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, "not-racing");
    // Nor can the rival by anything but its own end: the lobby refuses it while racing.
    ann_->Client().Send(Kick{});
    EXPECT_TRUE(ann_->Next<Refused>());
    ann_->Client().Send(RunState{1, 100, 1, 1, 1, 0});
    // Covers everything sent so far: Cy's end, Ann's kick and her state. Had one of them ended the
    // race, Bob's verdict would be found here.
    EXPECT_FALSE(bob_->Next<RaceVerdict>(std::chrono::milliseconds(300)));
    ann_->Client().Send(RunEnded{});
    ExpectVerdict(*bob_, Verdict::Win, "rival-ended", race_);
}

TEST_F(Racing, ARaceCutShortByTheServerStoppingIsNobodysVerdict) {
    Race();
    server_.Server().Stop();
    // Both closings are awaited before the database is opened a second time to read the records.
    EXPECT_TRUE(ann_->WaitClosed());
    EXPECT_TRUE(bob_->WaitClosed());
    auto storage = server::OpenStorage(db_.Location());
    for (const char* id : {"dev-ann", "dev-bob"}) {
        const auto p = storage->FindPlayer(id);
        ASSERT_TRUE(p);
        // The records must exist, but with no win, loss or fail counted for either player.
        EXPECT_EQ(p->wins + p->losses + p->fails, 0) << id;
    }
}

}  // namespace
}  // namespace fl::race::test

namespace fl::race::test {
namespace {

// The hello's key check and the stored verdicts on both storage back ends (PostgreSQL when
// FL_TEST_POSTGRES_URL names one: tests/server/with-postgres.sh).
class VerdictsStored : public ::testing::TestWithParam<server::test::Backend> {};

TEST_P(VerdictsStored, TheKeyIsCheckedAndBothVerdictsReachTheRaceList) {
    server::test::TestDatabase db(GetParam());
    if (!db.Unavailable().empty()) GTEST_SKIP() << db.Unavailable();
    server::test::TestServer server(
        db.Location(), [](server::ServerOptions& o) { o.race.countdown = std::chrono::milliseconds(100); });
    // Posting a score first ties the id to its key, so the hello below, with the same id and a key
    // made from another one, must be denied. The 500 points are there to be compared after the
    // race.
    server::test::PlayerPost claimed;
    claimed.id = "dev-bob";
    claimed.key = KeyFor("dev-bob");
    claimed.score = "500";
    ASSERT_EQ(server::test::PostScore(server.Port(), claimed), "Done");
    Player impostor(server.Port(), "dev-bob", "Mallory", KeyFor("not-bob"));
    const auto denied = impostor.Next<Refused>();
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->reason, "denied");

    Player ann(server.Port(), "dev-ann", "Ann");
    Player bob(server.Port(), "dev-bob", "Bob");
    // The welcomes are taken first because they come ahead of the answers to the searches.
    ASSERT_TRUE(ann.Next<Welcome>());
    ASSERT_TRUE(bob.Next<Welcome>());
    ann.Client().Send(Search{});
    // Waiting for this answer makes sure Ann is already searching when Bob starts, so the first
    // thing Bob hears is the start of the race.
    ASSERT_TRUE(ann.Next<Searching>());
    bob.Client().Send(Search{});
    ASSERT_TRUE(ann.Next<RaceStart>());
    ASSERT_TRUE(bob.Next<RaceStart>());
    // Ann ends first and so loses, which gives Bob the one win expected in the list.
    ann.Client().Send(RunEnded{});
    ASSERT_TRUE(ann.Next<RaceVerdict>());
    ASSERT_TRUE(bob.Next<RaceVerdict>());
    EXPECT_EQ(server::test::AskUntil([&] { return server::test::WinsList(server.Port()); }, "Bob;Null;1\n"),
              "Bob;Null;1\n");
    auto storage = server::OpenStorage(db.Location());
    const auto a = storage->FindPlayer("dev-ann");
    const auto b = storage->FindPlayer("dev-bob");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->losses, 1);
    EXPECT_EQ(b->wins, 1);
    EXPECT_EQ(b->score, 500);  // a verdict never lowers the best score
}

INSTANTIATE_TEST_SUITE_P(Backends, VerdictsStored,
                         ::testing::Values(server::test::Backend::Sqlite, server::test::Backend::Postgres),
                         [](const auto& param) { return server::test::BackendName(param.param); });

}  // namespace
}  // namespace fl::race::test
