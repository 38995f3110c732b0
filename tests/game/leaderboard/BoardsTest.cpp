// The boards on the shipped game against a real score server — the game's own (embedded) one and a
// ferrolane-server started as a process of its own: the best score posted with the install key, the
// player at the right rank among players posted by other installs, a lower score leaving the best
// in place, and the online-race list ordered by wins.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DeviceId.h"
#include "engine/ui/Text.h"
#include "game/core/ModulesController.h"
#include "game/flow/PageAchievement.h"
#include "game/online/ScoreServerLink.h"
#include "game/persistence/ModulesControllerSave.h"
#include "tests/game/leaderboard/BoardRows.h"
#include "tests/server/TestServer.h"
#include "tests/support/SeparateServer.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;
namespace srv = fl::server::test;

enum class Server { Embedded, Separate };

std::string ServerName(const ::testing::TestParamInfo<Server>& info) {
    return info.param == Server::Embedded ? "TheGamesOwnServer" : "ASeparateServer";
}

struct BoardsTest : ::testing::TestWithParam<Server> {
    ShippedGame game;
    std::unique_ptr<fl::test::SeparateServer> separate;
    std::uint16_t port = 0;

    void SetUp() override {
        game.options.autopilot = false;
        if (GetParam() == Server::Embedded) {
            game.options.embedServer = true;
        } else {
            separate = std::make_unique<fl::test::SeparateServer>(FL_SERVER_BINARY, fl::Assets::ContentDir(),
                                                                  game.dir.path / "server",
                                                                  game.dir.path / "server" / "server.log");
            ASSERT_FALSE(separate->base.empty()) << "ferrolane-server did not come up";
            game.options.server = separate->base;
        }
        ASSERT_TRUE(game.Launch());
        ASSERT_TRUE(AwaitReal([] { return ScoreServerLink::Ready(); }));
        const std::string base = ScoreServerLink::BaseAddress();
        const auto colon = base.rfind(':');
        ASSERT_NE(colon, std::string::npos) << base;
        port = static_cast<std::uint16_t>(std::stoi(base.substr(colon + 1)));
    }
    void TearDown() override { game.Stop(); }

    // Frames at the pace of real time, so the server's answers arrive as they would in play.
    template <class Pred>
    bool AwaitReal(Pred done, int frames = 1500) {
        for (int i = 0; i < frames && !done(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(12));
        }
        return done();
    }

    PageAchievement* Results() const {
        fl::GameObject* root = MC::containAchievement.Get();
        return root ? root->GetComponentInChildren<PageAchievement>() : nullptr;
    }

    // Another install's post, straight to the server.
    void Seed(const std::string& id, const std::string& name, const std::string& score,
              const std::string& win) {
        srv::PlayerPost post;
        post.id = id;
        post.name = name;
        post.score = score;
        post.win = win;
        post.key = "seed-key-of-" + id + "-0123456789";
        ASSERT_EQ(srv::PostScore(port, post), "Done") << name;
    }

    // Opens the results page from the menu's TOP RUN button and waits until the country and world
    // lists the page asked for after this opening are drawn (the race list only lists players who
    // won a race, so it may stay as it was).
    bool OpenFromMenu() {
        PageAchievement* page = Results();
        const std::uint64_t country = page ? page->boardCountry.drawn : 0;
        const std::uint64_t world = page ? page->boardWorld.drawn : 0;
        fl::GameObject* button = game.Find("UI/Menu")->FindChild("TopRun");
        auto* tap = button ? button->GetComponent<fl::ui::Button>() : nullptr;
        if (!tap) return false;
        tap->Click();
        const bool drawnBoth = AwaitReal([&] {
            PageAchievement* p = Results();
            return p && p->boardCountry.drawn > country && p->boardWorld.drawn > world;
        });
        if (!drawnBoth && Results())
            ADD_FAILURE() << "posted " << Results()->statusPost << ", country lists drawn "
                          << Results()->boardCountry.drawn << ", world lists drawn "
                          << Results()->boardWorld.drawn << ", page shown "
                          << MC::containAchievement->activeInHierarchy();
        return drawnBoth;
    }

    void BackToMenu() {
        game.Press("Pages/Results/Screen/Home");
        game.Run(0.5);
    }
};

TEST_P(BoardsTest, TheBestScoreIsPostedWithTheKeyAndRanksAmongOtherInstalls) {
    Seed("seed-ann", "Ann", "5000", "3");
    Seed("seed-bob", "Bob", "100", "7");
    Seed("seed-cid", "Cid", "2000", "0");
    ASSERT_TRUE(ModulesControllerSave::SetNamePlay("Runner  One"));
    MC::totalScore = 3000.5f;  // halfway: posted as the even neighbour
    MC::winNow = 5;
    ASSERT_TRUE(OpenFromMenu());
    PageAchievement& page = *Results();
    EXPECT_TRUE(page.statusPost);
    EXPECT_EQ(MC::winNow, 0) << "the races were counted by the confirmed post";

    const std::vector<Row> country = Rows(page.boardCountry);
    const std::vector<Row> expected = {
        {"1", "Ann", "5000"}, {"2", "Runner One", "3000"}, {"3", "Cid", "2000"}, {"4", "Bob", "100"}};
    EXPECT_EQ(country, expected);
    EXPECT_EQ(Rows(page.boardWorld), expected);
    ASSERT_TRUE(AwaitReal([&] { return page.boardMultiplayer.drawn > 0; }));
    EXPECT_EQ(Rows(page.boardMultiplayer),
              (std::vector<Row>{{"1", "Bob", "7"}, {"2", "Runner One", "5"}, {"3", "Ann", "3"}}))
        << "by wins; a player who never won a race is not listed";
    EXPECT_EQ(page.boardCountry.listAvatar.size(), 4u);
    EXPECT_FALSE(page.boardCountry.panelLoading->activeSelf());
    EXPECT_EQ(game.TextOf("Pages/Results/Screen/Boards/OwnRow/FbScore"), "3000");

    // The post carried this install's key: its device identifier is claimed, and a post for it
    // without the key is turned away.
    srv::PlayerPost stranger;
    stranger.id = fl::DeviceId::Get();
    stranger.name = "Impostor";
    stranger.score = "999999";
    EXPECT_NE(srv::PostScore(port, stranger), "Done");

    // A worse run posts a lower best; the list keeps the best.
    BackToMenu();
    MC::totalScore = 10;
    ASSERT_TRUE(OpenFromMenu());
    const std::vector<Row> again = Rows(Results()->boardCountry);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(game.TextOf("Pages/Results/Screen/Boards/OwnRow/FbScore"), "10");
}

TEST_P(BoardsTest, ANameChangedOnTheBoardIsPostedAndShownAsTyped) {
    Seed("seed-ann", "Ann", "5000", "0");
    MC::totalScore = 40;
    ASSERT_TRUE(OpenFromMenu());
    PageAchievement& page = *Results();
    const std::uint64_t drawn = page.boardCountry.drawn;
    page.ChangeNamePlay("  <color=red>Boss</color>  ");
    ASSERT_TRUE(AwaitReal([&] { return page.boardCountry.drawn > drawn; }));
    const std::vector<Row> rows = Rows(page.boardCountry);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (Row{"2", "<color=red>Boss</color>", "40"}));
    EXPECT_FALSE(RowText(page.boardCountry, 1, "Name")->supportRichText) << "markup shows as typed";
    EXPECT_EQ(MC::fbName, "<color=red>Boss</color>");
}

// The tabs, on the page as the menu opens it (no server: the lists stay loading).
TEST(BoardTabsTest, EachTabShowsItsListAndTheWorldListStaysBeneathTheCountryList) {
    ShippedGame game;
    game.options.autopilot = false;
    ASSERT_TRUE(game.Launch());
    game.Find("UI/Menu")->FindChild("TopRun")->GetComponent<fl::ui::Button>()->Click();
    game.Run(0.2);
    const std::string lists = "Pages/Results/Screen/Boards/Lists/";
    auto shown = [&](const char* list) { return game.Shown((lists + list).c_str()); };
    EXPECT_TRUE(shown("ListCountry"));
    EXPECT_TRUE(shown("ListCountry/LoadingC")) << "no list drawn yet: loading";
    EXPECT_FALSE(game.Shown("Pages/Results/Screen/Boards/TabFriend")) << "no friend list on this platform";
    EXPECT_FALSE(game.Shown("Pages/Results/Screen/Boards/LoginFacebook")) << "no social log-in either";
    game.Press("Pages/Results/Screen/Boards/TabWorld");
    EXPECT_TRUE(shown("ListWorld"));
    EXPECT_FALSE(shown("ListCountry"));
    game.Press("Pages/Results/Screen/Boards/TabCountry");
    EXPECT_TRUE(shown("ListCountry"));
    EXPECT_TRUE(shown("ListWorld")) << "the world list stays beneath";
    EXPECT_FALSE(shown("ListMultiplayer"));
    game.Press("Pages/Results/Screen/Boards/TabMultiplayer");
    EXPECT_TRUE(shown("ListMultiplayer"));
    EXPECT_FALSE(shown("ListCountry"));
    EXPECT_FALSE(shown("ListFriend"));
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Servers, BoardsTest, ::testing::Values(Server::Embedded, Server::Separate),
                         ServerName);

}  // namespace
}  // namespace game::test
