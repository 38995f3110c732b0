// The online screens in the shipped game: the win-streak table, the verdict once per race with its
// banner and result box, the lobby's name checks and the refusals of the game's own server, a race
// against a second player (its countdown on the real clock, the server's verdict, a connection lost
// mid-race, the rival leaving in the countdown, the rival's picture), and the race link's budget.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/Application.h"
#include "engine/platform/DeviceId.h"
#include "engine/render/Image.h"
#include "engine/time/Time.h"
#include "game/camera/ChangeHeightFog.h"
#include "game/core/ModulesController.h"
#include "game/language/AllLanguagesManager.h"
#include "game/online/AvatarCache.h"
#include "game/online/InstallKey.h"
#include "game/online/ScoreServerLink.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/race/MessageNetworkController.h"
#include "game/race/OnlineRaceController.h"
#include "game/race/RaceLink.h"
#include "game/race/RunEffectViewEnemyHandler.h"
#include "game/race/SendViewEnemyNewScript.h"
#include "game/runner/HeroControllerScript.h"
#include "server/race/RaceClient.h"
#include "tests/game/leaderboard/AvatarServer.h"
#include "tests/support/ShippedGame.h"

namespace game {
namespace {

using MC = ModulesController;
using ALM = AllLanguagesManager;
using test::ShippedGame;

TEST(WinStreakBonusTest, EachTierPaysOnceAndAHigherTierPaysTheTiersItSkipped) {
    struct Case {
        int newTotalWin, bonusWin;
        int coins, tier, times;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0},       {2, 0, 0, 0, 0},       {3, 0, 1000, 1, 3},    {4, 1, 0, 0, 0},
        {9, 1, 0, 0, 0},       {10, 1, 5000, 2, 10},  {10, 0, 6000, 2, 10},  {29, 2, 0, 0, 0},
        {30, 2, 10000, 3, 30}, {30, 1, 15000, 3, 30}, {30, 0, 16000, 3, 30}, {31, 3, 0, 0, 0},
        {100, 3, 0, 0, 0},     {50, 0, 16000, 3, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.newTotalWin) + " wins, tier " + std::to_string(c.bonusWin) + " paid");
        const WinStreakBonus bonus = WinStreakBonusFor(c.newTotalWin, c.bonusWin);
        EXPECT_EQ(bonus.coins, c.coins);
        EXPECT_EQ(bonus.tier, c.tier);
        EXPECT_EQ(bonus.times, c.times);
    }
}

// The next message of kind T the client receives (others are passed over), within a generous wait.
template <class T>
bool Next(fl::race::RaceClient& client) {
    for (int i = 0; i < 40; ++i) {
        auto event = client.Wait(std::chrono::milliseconds(500));
        if (!event) continue;
        if (event->kind == fl::race::ClientEvent::Kind::Closed) return false;
        if (event->kind == fl::race::ClientEvent::Kind::Message && std::holds_alternative<T>(event->message))
            return true;
    }
    return false;
}

class RaceScreensTest : public ::testing::Test {
  protected:
    void TearDown() override { game.Stop(); }
    ShippedGame game;
};

// A third win pays the first tier: the verdict shows once, the banner names the bonus and pays it,
// the result box takes the run back to the menu. The race itself is not added to the game's own
// win count for its score post: the server that decided it counts it.
TEST_F(RaceScreensTest, TheThirdWinShowsItsVerdictOncePaysTheFirstTierAndTheBoxLeadsToTheMenu) {
    game.Store([] {
        MC::bonusFirst = 1;
        MC::totalWin = 2;
        MC::bonusWin = 0;
        ModulesControllerSave::SaveBonusWinFirst();
    });
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.StartRun());
    MC::startViewOnline = true;
    RunEffectViewEnemyHandler* view = RunEffectViewEnemyHandler::Main();
    ASSERT_NE(view, nullptr);
    const int coins = MC::totalCoin;
    view->StartView(true);
    view->StartView(false);  // a second verdict in the same race changes nothing
    EXPECT_EQ(game.TextOf("UI/Play/ViewEnemy/Verdict"), "YOU\nWIN");
    EXPECT_EQ(MC::totalWin, 3);
    EXPECT_EQ(MC::bonusWin, 1);
    EXPECT_EQ(view->bonusCoins, 1000);
    std::string title = ALM::Get("playWinXTimes");
    title.replace(title.find('?'), 1, "3");
    EXPECT_EQ(view->stringTitle, title);
    EXPECT_EQ(MC::winNow + MC::loseNow + MC::failNow, 0);

    ASSERT_TRUE(game.RunUntil([&] { return game.Open("Dialogs/ResultOnline"); }, 5));
    EXPECT_EQ(MC::statusGame, StatusGame::stop) << "the winner stands";
    EXPECT_FALSE(MC::startViewOnline);
    EXPECT_TRUE(game.Open("UI/ResultBackdrop"));
    EXPECT_EQ(game.TextOf("UI/WinLoseBanner/Line1"), ALM::Get("playYouWin"));
    EXPECT_EQ(game.TextOf("UI/WinLoseBanner/Line2"), title);
    EXPECT_EQ(game.TextOf("UI/WinLoseBanner/Line3"), "+1000 " + ALM::Get("playCoins"));
    EXPECT_EQ(MC::totalCoin, coins + 1000);

    game.Press("Dialogs/ResultOnline/Okay");
    ASSERT_TRUE(game.RunUntil([&] { return game.MenuReady(); }, 5));
    EXPECT_FALSE(game.Open("Dialogs/ResultOnline"));
    EXPECT_FALSE(game.Open("UI/WinLoseBanner"));
}

// A verdict that comes while the runner walks in or rides a balloon stops the run where it is:
// the walk does not hand over to a run behind the result box (its score rising), and the ride does
// not hold the runner up in the balloon.
TEST_F(RaceScreensTest, AWinDuringTheIntroWalkOrABalloonRideStopsTheRunThere) {
    for (const bool balloon : {false, true}) {
        SCOPED_TRACE(balloon ? "during a balloon ride" : "during the intro walk");
        game.Store([] {
            MC::bonusFirst = 1;
            ModulesControllerSave::SaveBonusWinFirst();
        });
        ASSERT_TRUE(game.Launch());
        HeroControllerScript* hero = nullptr;
        if (balloon) {
            ASSERT_TRUE(game.StartRun());
            hero = HeroControllerScript::Main();
            ASSERT_NE(hero, nullptr);
            hero->RunFunctionItem(TypeItems::balloon, 0, false);
            ASSERT_TRUE(game.RunUntil([&] { return hero->mesFlyBalloon; }, 5)) << "the ride climbs";
        } else {
            game.Page()->ClickPlayGame(true);
            ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::start; }, 5));
        }
        MC::startViewOnline = true;
        RunEffectViewEnemyHandler* view = RunEffectViewEnemyHandler::Main();
        ASSERT_NE(view, nullptr);
        view->StartView(true);
        ASSERT_TRUE(game.RunUntil([&] { return game.Open("Dialogs/ResultOnline"); }, 6));
        const float score = MC::scorePlayer;
        game.Run(3);
        EXPECT_EQ(MC::statusGame, StatusGame::stop) << "the run stays stopped";
        EXPECT_EQ(MC::scorePlayer, score) << "no run goes on behind the result box";
        if (balloon) {
            EXPECT_FALSE(hero->mesFlyBalloon) << "the ride ends with the run";
            EXPECT_FALSE(ChangeHeightFog::Main() && ChangeHeightFog::Main()->enabled());
        }
        game.Stop();
    }
}

TEST_F(RaceScreensTest, ALossShowsItsVerdictAndThe101stWinChangesNeitherTheCountNorTheBonus) {
    game.Store([] {
        MC::bonusFirst = 1;
        MC::totalWin = 100;
        MC::bonusWin = 3;
        ModulesControllerSave::SaveBonusWinFirst();
    });
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.StartRun());
    RunEffectViewEnemyHandler* view = RunEffectViewEnemyHandler::Main();
    ASSERT_NE(view, nullptr);
    MC::startViewOnline = true;
    MC::statusGame = StatusGame::over;  // the runner crashed: the rival won
    view->StartView(false);
    EXPECT_EQ(game.TextOf("UI/Play/ViewEnemy/Verdict"), "YOU\nLOSE");
    ASSERT_TRUE(game.RunUntil([&] { return game.Open("Dialogs/ResultOnline"); }, 5));
    EXPECT_EQ(game.TextOf("UI/WinLoseBanner/Line1"), ALM::Get("playYouLose"));
    EXPECT_FALSE(game.Shown("UI/WinLoseBanner/Line2"));
    EXPECT_EQ(MC::totalWin, 100);
    game.Press("Dialogs/ResultOnline/Okay");
    ASSERT_TRUE(game.RunUntil([&] { return game.MenuReady(); }, 5));

    ASSERT_TRUE(game.StartRun());
    MC::startViewOnline = true;  // the next race's start resets the view
    view = RunEffectViewEnemyHandler::Main();
    view->ResetView();
    const int coins = MC::totalCoin;
    view->StartView(true);
    EXPECT_EQ(MC::totalWin, 100);
    EXPECT_EQ(MC::bonusWin, 3);
    EXPECT_EQ(view->bonusCoins, 0);
    ASSERT_TRUE(game.RunUntil([&] { return game.Open("Dialogs/ResultOnline"); }, 5));
    EXPECT_FALSE(game.Shown("UI/WinLoseBanner/Line2"));
    EXPECT_EQ(MC::totalCoin, coins);
}

// The lobby over the game's own server: empty names flash their field red for a second and send
// nothing; a name is saved without the spaces round it; the server's refusals are the quick
// messages (no open room to join at random, a room name in use); the room dialog enables kick and
// start for the host once a second player is in, and the kick sends that player away.
TEST_F(RaceScreensTest, TheLobbyChecksItsNamesAndShowsTheServersRefusals) {
    game.options.embedServer = true;
    ASSERT_TRUE(game.Launch());
    game.Press("UI/Menu/Online");
    game.Frame();
    ASSERT_TRUE(game.Open("Dialogs/FindOpponents"));
    game.Press("Dialogs/FindOpponents/Panel/Rooms");
    game.Frame();
    ASSERT_TRUE(game.Open("Dialogs/Network"));
    EXPECT_FALSE(game.Open("Dialogs/FindOpponents"));
    auto* lobby = fl::ComponentOf<MessageNetworkController>(game.Page()->networkBox);
    ASSERT_NE(lobby, nullptr);
    auto field = [&](const char* name) {
        return game.Find((std::string("Dialogs/Network/Panel/Rooms/") + name).c_str())
            ->GetComponent<fl::ui::InputField>();
    };
    auto hint = [&](const char* name) { return field(name)->placeholder->color; };
    const fl::Color grey = hint("NamePlay");
    const std::string before = MC::namePlayOnline;

    field("NamePlay")->text = "   ";
    game.Press("Dialogs/Network/Panel/Rooms/Random");
    EXPECT_EQ(hint("NamePlay"), (fl::Color{1, 0, 0, 1}));
    EXPECT_EQ(MC::namePlayOnline, before);
    game.Run(0.5);
    EXPECT_EQ(hint("NamePlay"), (fl::Color{1, 0, 0, 1}));
    game.Run(0.6);
    EXPECT_EQ(hint("NamePlay"), grey);
    EXPECT_FALSE(game.Open("Dialogs/Network/Panel/QuickMessage"));

    // A good player name and an empty room name: only the room field flashes, nothing is asked.
    field("NamePlay")->text = "  Ace Runner ";
    field("NameRoom")->text = " ";
    game.Press("Dialogs/Network/Panel/Rooms/Create");
    EXPECT_EQ(MC::namePlayOnline, "Ace Runner");
    EXPECT_EQ(MC::fbName, "Ace Runner") << "the boards show the name typed in the lobby";
    EXPECT_EQ(hint("NameRoom"), (fl::Color{1, 0, 0, 1}));
    EXPECT_EQ(hint("NamePlay"), grey);
    game.Run(1.5);
    EXPECT_FALSE(game.Open("Dialogs/Network/Panel/QuickMessage")) << "no message for an unchecked name";

    game.Press("Dialogs/Network/Panel/Rooms/Random");
    ASSERT_TRUE(game.RunUntil([&] { return game.Open("Dialogs/Network/Panel/QuickMessage"); }, 30));
    EXPECT_EQ(game.TextOf("Dialogs/Network/Panel/QuickMessage/TextMessage"),
              "No room is found at this time, please create a new room!");
    game.Run(1.1);
    EXPECT_FALSE(game.Open("Dialogs/Network/Panel/QuickMessage")) << "a quick message shows for a second";

    // A second player on the same server, as another install would be, holds the room name first.
    const auto address = fl::race::RaceAddressFor(ScoreServerLink::BaseAddress());
    ASSERT_TRUE(address.has_value()) << ScoreServerLink::BaseAddress();
    fl::race::RaceClient other;
    fl::race::Hello hello;
    hello.id = fl::DeviceId::Generate();
    hello.key = InstallKey::Generate();
    hello.name = "Rival";
    other.Connect(address->host, address->port, address->path, hello);
    ASSERT_TRUE(Next<fl::race::Welcome>(other));
    other.Send(fl::race::CreateRoom{"Harbour"});
    ASSERT_TRUE(Next<fl::race::RoomUpdate>(other));
    field("NameRoom")->text = "Harbour";
    game.Press("Dialogs/Network/Panel/Rooms/Create");
    ASSERT_TRUE(game.RunUntil([&] { return game.Open("Dialogs/Network/Panel/QuickMessage"); }, 30));
    EXPECT_EQ(game.TextOf("Dialogs/Network/Panel/QuickMessage/TextMessage"),
              "Room name already exists, please enter another name!");
    EXPECT_TRUE(game.RunUntil([&] { return lobby->rowsRooms == 1; }, 10)) << "the refresh lists the room";

    // Once it is free the player's own room opens, waiting for a competitor.
    other.Send(fl::race::LeaveRoom{});
    ASSERT_TRUE(Next<fl::race::Left>(other));
    game.Press("Dialogs/Network/Panel/Rooms/Create");
    ASSERT_TRUE(game.RunUntil([&] { return game.Open("Dialogs/Room"); }, 30));
    EXPECT_FALSE(game.Open("Dialogs/Network"));
    EXPECT_EQ(MC::nameRoomOnline, "Harbour");
    EXPECT_EQ(game.TextOf("Dialogs/Room/Panel/Header/Title"), "Harbour");
    EXPECT_EQ(game.TextOf("Dialogs/Room/Panel/Competitor/Name"), ALM::Get("onlineCompetitor"));
    auto enabled = [&](const char* button) {
        return game.Find((std::string("Dialogs/Room/Panel/") + button).c_str())
            ->GetComponent<fl::ui::Button>()
            ->interactable;
    };
    EXPECT_FALSE(enabled("Kick"));
    EXPECT_FALSE(enabled("Start"));

    // The second player joins: the host may kick and start; a kick sends the guest away.
    other.Send(fl::race::JoinRoom{"Harbour"});
    ASSERT_TRUE(Next<fl::race::RoomUpdate>(other));
    ASSERT_TRUE(
        game.RunUntil([&] { return game.TextOf("Dialogs/Room/Panel/Competitor/Name") == "Rival"; }, 30));
    EXPECT_TRUE(enabled("Kick"));
    EXPECT_TRUE(enabled("Start"));
    EXPECT_EQ(MC::listNamePlayer, (std::vector<std::string>{"Ace Runner", "Rival"}));
    game.Press("Dialogs/Room/Panel/Kick");
    game.Frame();
    EXPECT_TRUE(Next<fl::race::Kicked>(other));
    ASSERT_TRUE(game.RunUntil([&] { return !enabled("Kick"); }, 30));
    EXPECT_FALSE(enabled("Start"));
    EXPECT_EQ(game.TextOf("Dialogs/Room/Panel/Competitor/Name"), ALM::Get("onlineCompetitor"));
    // The back key leaves the room for the lobby, which stays open.
    game.Back();
    game.Frame();
    EXPECT_FALSE(game.Open("Dialogs/Room"));
    ASSERT_TRUE(game.Open("Dialogs/Network"));
    game.Press("Dialogs/Network/Panel/Close");
    ASSERT_TRUE(game.RunUntil([&] { return !game.Open("Dialogs/Network"); }, 2));
    EXPECT_TRUE(game.RunUntil([&] { return game.MenuReady(); }, 2));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A race of the shipped game against a second player on its own server: the online button finds
// the opponent, the run starts on its own after the countdown, the rival's picture shows, and a
// crash ends the race with no continue offered: the server's verdict is the rival's win and the
// game shows its loss.
// The game's own server started, the find-opponent dialog open from the menu's online button, and
// a second player `other` on that server paired with the game: the game is in its countdown.
void PairWithRival(ShippedGame& game, fl::race::RaceClient& other, const char* name = "Rival",
                   const std::string& avatar = "Null") {
    game.options.embedServer = true;
    ASSERT_TRUE(game.Launch());
    game.Press("UI/Menu/Online");
    game.Frame();
    ASSERT_TRUE(game.Open("Dialogs/FindOpponents"));
    ASSERT_TRUE(game.RunUntil([&] { return ScoreServerLink::Ready(); }, 30));
    const auto address = fl::race::RaceAddressFor(ScoreServerLink::BaseAddress());
    ASSERT_TRUE(address.has_value());
    fl::race::Hello hello;
    hello.id = fl::DeviceId::Generate();
    hello.key = InstallKey::Generate();
    hello.name = name;
    hello.avatar = avatar;
    other.Connect(address->host, address->port, address->path, hello);
    ASSERT_TRUE(Next<fl::race::Welcome>(other));
    game.Run(0.5);  // the game's search is in
    other.Send(fl::race::Search{});
    ASSERT_TRUE(Next<fl::race::RaceStart>(other));
    OnlineRaceController* online = OnlineRaceController::Main();
    ASSERT_NE(online, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return online->phase() == OnlineRaceController::Phase::Countdown; }, 30));
}

TEST_F(RaceScreensTest, ACrashInARaceOffersNoContinueAndShowsTheServersVerdict) {
    fl::race::RaceClient other;
    PairWithRival(game, other);
    if (HasFatalFailure()) return;
    OnlineRaceController* online = OnlineRaceController::Main();
    const std::int64_t countdownFrom = fl::Time::frameCount();
    EXPECT_EQ(online->rivalName(), "Rival");
    EXPECT_EQ(game.TextOf("Dialogs/FindOpponents/Panel/Enemy/TextNameEnemy"), "Rival");

    // The rival runs along, reporting itself and sending its picture, while the game's runner goes
    // straight on until something stops it.
    std::uint32_t seq = 0;
    auto reportedAt = std::chrono::steady_clock::now();
    auto rivalReports = [&] {
        // Ten times a second of real time, as a racing game does, however fast the frames go.
        if (std::chrono::steady_clock::now() - reportedAt < std::chrono::milliseconds(100)) return;
        reportedAt = std::chrono::steady_clock::now();
        fl::race::RunState state;
        state.seq = seq++;
        state.score = 10 * seq;
        other.Send(state);
        other.SendPicture(fl::race::TestPicture(1));
    };
    bool offered = false;
    auto watch = [&] {
        rivalReports();
        offered = offered || game.Open("Dialogs/SaveMe");
        return MC::statusGame == StatusGame::over;
    };
    ASSERT_TRUE(game.RunUntil([&] { return online->phase() == OnlineRaceController::Phase::Racing; }, 60));
    // The start is three seconds of the real clock away; the game's frames kept in step with it,
    // however fast they could go, so the countdown was about three seconds of game time too.
    EXPECT_LE(static_cast<double>(fl::Time::frameCount() - countdownFrom) * ShippedGame::kFrame, 3.5);
    EXPECT_FALSE(fl::Application::HeldToWallClock()) << "the run itself goes at the game's own pace";
    EXPECT_FALSE(game.Open("Dialogs/FindOpponents"));
    ASSERT_TRUE(game.RunUntil(watch, 240)) << "the runner ran into something";
    ASSERT_TRUE(game.RunUntil(
        [&] {
            watch();
            return game.Open("Dialogs/ResultOnline");
        },
        30));
    game.Run(4);  // longer than any crash's delay before a continue would be offered
    EXPECT_FALSE(offered || game.Open("Dialogs/SaveMe")) << "online races offer no continue";
    EXPECT_EQ(online->lastVerdict(), "lose");
    EXPECT_EQ(game.TextOf("UI/WinLoseBanner/Line1"), ALM::Get("playYouLose"));
    EXPECT_EQ(MC::winNow + MC::loseNow + MC::failNow, 0);
    EXPECT_GT(online->statesSent(), 0);
    EXPECT_GT(online->picturesSent(), 0) << "a game with nothing to film sends the test picture";
    const SendViewEnemyNewScript* picture = SendViewEnemyNewScript::Main();
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->picturesShown, 0) << "the rival's picture showed";
    EXPECT_FALSE(game.Open("Pages/Results")) << "no result pages after a race";

    // The rival heard the verdict: its win, the game's run having ended.
    // Everything the game relayed while it ran is queued before the verdict: read until it comes
    // or 20 s have passed, however many messages that is.
    bool won = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!won && std::chrono::steady_clock::now() < giveUp)
        if (auto event = other.Wait(std::chrono::milliseconds(500));
            event && event->kind == fl::race::ClientEvent::Kind::Message)
            if (const auto* verdict = std::get_if<fl::race::RaceVerdict>(&event->message))
                won = verdict->verdict == fl::race::Verdict::Win && verdict->reason == "rival-ended";
    EXPECT_TRUE(won);

    game.Press("Dialogs/ResultOnline/Okay");
    ASSERT_TRUE(game.RunUntil([&] { return game.MenuReady(); }, 10));
    EXPECT_FALSE(OnlineRaceController::RunIsRace());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The game's race link keeps within what the server takes from one connection, whatever its callers
// hand it: two real seconds of a rooms request, a run state and a live picture every millisecond
// (a hundred times the game's own rate) leave the player connected and answered, and what the
// player then asks for goes through.
TEST_F(RaceScreensTest, TheRaceLinkNeverFloodsTheServerWhateverItIsHanded) {
    game.options.embedServer = true;
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.RunUntil([] { return ScoreServerLink::Ready(); }, 30));
    RaceLink link;
    ASSERT_TRUE(link.Open("Flooder"));
    bool closed = false;
    int roomLists = 0, searching = 0, dropped = 0;
    auto poll = [&] {
        for (const auto& event : link.Poll()) {
            closed = closed || event.kind == fl::race::ClientEvent::Kind::Closed;
            if (event.kind != fl::race::ClientEvent::Kind::Message) continue;
            roomLists += std::holds_alternative<fl::race::RoomList>(event.message);
            searching += std::holds_alternative<fl::race::Searching>(event.message);
        }
    };
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (link.stage() != RaceLink::Stage::Ready && !closed && std::chrono::steady_clock::now() < patience) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(link.stage(), RaceLink::Stage::Ready);
    const auto picture = fl::race::TestPicture(3);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (std::uint32_t seq = 0; std::chrono::steady_clock::now() < end; ++seq) {
        dropped += !link.Send(fl::race::ListRooms{});
        dropped += !link.Send(fl::race::RunState{seq, seq, seq, 0, 1, 0});
        dropped += !link.SendPicture(picture);
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(dropped, 0);
    EXPECT_TRUE(link.Send(fl::race::Search{}));
    const auto answered = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!closed && searching == 0 && std::chrono::steady_clock::now() < answered) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(closed) << "the server closed the link";
    EXPECT_GT(roomLists, 0);
    EXPECT_EQ(searching, 1) << "the player's own request went through";
    link.Close();
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The race's connection is lost while the runner runs (here the game's own server stops, saying
// so): no verdict will come, so the game reaches one itself. The player is told on the banner, the
// runner stops, the race is a failed one (kept for the next score post, since a stopping server
// counted nothing), and the result box takes the player back to the menu.
TEST_F(RaceScreensTest, ARaceWhoseConnectionIsLostEndsAsAFailedRaceAndSaysSo) {
    fl::race::RaceClient other;
    PairWithRival(game, other);
    if (HasFatalFailure()) return;
    OnlineRaceController* online = OnlineRaceController::Main();
    ASSERT_TRUE(game.RunUntil([&] { return online->phase() == OnlineRaceController::Phase::Racing; }, 60));
    ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::play; }, 10));
    ScoreServerLink::Stop();
    ASSERT_TRUE(game.RunUntil([&] { return online->phase() == OnlineRaceController::Phase::Decided; }, 30));
    EXPECT_EQ(online->lastVerdict(), "fail");
    EXPECT_EQ(MC::statusGame, StatusGame::stop) << "the runner stopped where it was";
    ASSERT_TRUE(game.RunUntil([&] { return game.Open("Dialogs/ResultOnline"); }, 5));
    EXPECT_EQ(game.TextOf("UI/WinLoseBanner/Line1"), ALM::Get("playYouLose"));
    EXPECT_TRUE(game.Shown("UI/WinLoseBanner/Line2"));
    EXPECT_EQ(game.TextOf("UI/WinLoseBanner/Line2"), ALM::Get("onlineRaceLost"));
    EXPECT_EQ(MC::failNow, 1);
    EXPECT_EQ(MC::winNow + MC::loseNow, 0);
    game.Run(4);
    EXPECT_FALSE(game.Open("Dialogs/SaveMe"));
    game.Press("Dialogs/ResultOnline/Okay");
    ASSERT_TRUE(game.RunUntil([&] { return game.MenuReady(); }, 10));
    EXPECT_FALSE(OnlineRaceController::RunIsRace());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The rival gives the race up during the countdown: the server's verdict is the player's win, so
// with two wins before it is the third, which pays the first tier of the streak, though no run
// starts. The find-opponent dialog says the rival left and names the bonus.
TEST_F(RaceScreensTest, ARivalLeavingInTheCountdownIsAWonRaceThatCountsTowardsTheStreak) {
    game.Store([] {
        MC::bonusFirst = 1;
        MC::totalWin = 2;
        MC::bonusWin = 0;
        ModulesControllerSave::SaveBonusWinFirst();
    });
    fl::race::RaceClient other;
    PairWithRival(game, other);
    if (HasFatalFailure()) return;
    const int coins = MC::totalCoin;
    other.Send(fl::race::LeaveRoom{});
    OnlineRaceController* online = OnlineRaceController::Main();
    ASSERT_TRUE(game.RunUntil([&] { return online->lastVerdict() == "win"; }, 30));
    EXPECT_EQ(online->phase(), OnlineRaceController::Phase::Idle);
    EXPECT_EQ(MC::totalWin, 3);
    EXPECT_EQ(MC::bonusWin, 1);
    EXPECT_EQ(MC::totalCoin, coins + 1000);
    const std::string status = game.TextOf("Dialogs/FindOpponents/Panel/TextStatus");
    EXPECT_NE(status.find(ALM::Get("onlineRivalLeft")), std::string::npos) << status;
    EXPECT_NE(status.find("+1000"), std::string::npos) << status;
    game.Run(5);  // past the start the race would have had
    EXPECT_EQ(MC::statusGame, StatusGame::menu) << "no run starts";
    EXPECT_EQ(MC::winNow + MC::loseNow + MC::failNow, 0) << "the server counted the race";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The rival's hello names a picture: it is fetched through the boards' picture cache and shows
// where the rival is shown, on the find-opponent dialog during the countdown and on the rival view
// through the race.
TEST_F(RaceScreensTest, TheRivalsPictureShowsOnTheFindOpponentDialogAndTheRivalView) {
    test::AvatarServer pictures(game.dir.path / "avatars.pem");
    fl::Image face(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) face.Set(x, y, {static_cast<std::uint8_t>(x * 4), 90, 200, 255});
    const std::vector<std::uint8_t> jpeg = face.EncodeJpeg(90);
    pictures.Answer("/rival.jpg", std::string(jpeg.begin(), jpeg.end()));
    fl::RequestOptions options;
    options.caFile = pictures.CertFile().string();
    options.resolve = {pictures.Resolve()};
    AvatarCache::SetRequestOptions(options);
    fl::race::RaceClient other;
    PairWithRival(game, other, "Rival", pictures.Url("/rival.jpg"));
    if (HasFatalFailure()) return AvatarCache::Forget();
    ASSERT_TRUE(game.RunUntil([] { return MC::fbEnemyAvatar != nullptr; }, 60)) << "the picture came";
    EXPECT_EQ(MC::fbEnemyAvatar->texture->width(), 64);
    auto* enemy = game.Find("Dialogs/FindOpponents/Panel/Enemy/Avatar")->GetComponent<fl::ui::Image>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->sprite, MC::fbEnemyAvatar);
    OnlineRaceController* online = OnlineRaceController::Main();
    ASSERT_TRUE(game.RunUntil([&] { return online->phase() == OnlineRaceController::Phase::Racing; }, 60));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("UI/Play/ViewEnemy"); }, 10));
    const RunEffectViewEnemyHandler* view = RunEffectViewEnemyHandler::Main();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->avatarEnemy);
    EXPECT_EQ(view->avatarEnemy->sprite, MC::fbEnemyAvatar);
    AvatarCache::Forget();
}

}  // namespace
}  // namespace game
