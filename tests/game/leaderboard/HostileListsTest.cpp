// What a score server (or whoever answers in its place) can send: lines with markup, of thousands of
// characters, ten thousand of them, and avatar addresses that are plain http, IP literals, too large,
// no picture at all or slow to answer. The page draws what it may, shows the rest as placeholders,
// and keeps running. The answers come from real servers on 127.0.0.1: the lists from a plain http
// stand-in, the pictures from an https server for a named host whose certificate the test trusts.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/NetSystem.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceId.h"
#include "engine/render/Image.h"
#include "engine/ui/RawImage.h"
#include "game/core/ModulesController.h"
#include "game/flow/PageAchievement.h"
#include "game/online/AvatarCache.h"
#include "game/online/InstallKey.h"
#include "game/online/RankingBoard.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/persistence/SaveLoadDataController.h"
#include "tests/game/leaderboard/AvatarServer.h"
#include "tests/game/leaderboard/BoardRows.h"
#include "tests/net/TestHttpServer.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

// Checks the ranking lists in two layers: first the line parser, the picture decoder and the
// address check on their own, then the same rules through a launched game. There the server
// answers and the options are set before Launch; a click on TopRun sends the score post, and a
// confirmed post leads to the list requests, whose lines become rows and whose addresses
// AvatarCache judges and fetches. Network answers arrive in real time, so the tests step frames
// with short sleeps between them. AvatarCache, InstallKey and ModulesController are used through
// static members, so their state is process-wide and each game is stopped before the next
// launches.
std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// A square picture whose quarters have their own colours: lower-left red, lower-right green,
// upper-left blue, upper-right white.
fl::Image Quarters(int side) {
    fl::Image picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool right = x >= side / 2, top = y >= side / 2;  // y counted from the bottom
            const fl::Rgba8 c = !top ? (right ? fl::Rgba8{0, 255, 0, 255} : fl::Rgba8{255, 0, 0, 255})
                                     : (right ? fl::Rgba8{255, 255, 255, 255} : fl::Rgba8{0, 0, 255, 255});
            // Set counts rows from the top, so the row is flipped: with side 256, the bottom row y
            // = 0 lands in row 255. Without the flip red would end up in the upper-left quarter.
            picture.Set(x, side - 1 - y, c);
        }
    return picture;
}

// Random bytes hardly compress, so the PNG stays about as large as its raw pixels: side 300 gives
// 300 * 300 * 4 = 360000 bytes. That makes a picture of modest width and height that is still too
// many bytes.
fl::Image Noise(int side) {
    fl::Image picture(side, side);
    // The fixed seed gives the same picture on every run, so its encoded size does not vary
    // between runs either.
    std::mt19937 random(7);
    for (uint8_t& b : picture.pixels()) b = static_cast<uint8_t>(random());
    return picture;
}

TEST(RankingAnswerTest, LinesAreReadAsTheListsDrawThem) {
    struct Case {
        std::string answer;
        std::vector<std::string> expected;  // "rank name avatar value" per line
    };
    // Short lines are filled up: a missing avatar reads as Null and a missing value as empty,
    // hence the trailing space after Solo. A fourth field and the carriage return are dropped.
    // Names and values that are too long are cut, but an address that is too long becomes Null,
    // since a cut address would point elsewhere. The last case shows that the cut counts code
    // points, not bytes: 47 letters and one two-byte letter are kept, 48 code points in 49 bytes.
    const std::vector<Case> cases = {
        {"PlayerA;Null;500\n", {"1 PlayerA Null 500"}},
        {"A;Null;9\n\nC;Null;7\n", {"1 A Null 9", "3 C Null 7"}},  // the empty line keeps its rank
        {"null", {}},
        {"", {}},
        {"\n\n", {}},
        {"Solo", {"1 Solo Null "}},  // missing fields
        {"A;https://x.example/a.png;1;extra\r\n", {"1 A https://x.example/a.png 1"}},
        {std::string(4000, 'n') + ";Null;" + std::string(4000, '9'),
         {"1 " + std::string(kMaxFieldCodePoints, 'n') + " Null " + std::string(kMaxFieldCodePoints, '9')}},
        {"A;" + std::string(kMaxAvatarAddress + 1, 'h') + ";1", {"1 A Null 1"}},
        {std::string(60, 'x') + "\xD0\x98;Null;1",
         {"1 " + std::string(kMaxFieldCodePoints, 'x') + " Null 1"}},
        {std::string(47, 'x') + "\xD0\x98\xD0\x98;Null;1", {"1 " + std::string(47, 'x') + "\xD0\x98 Null 1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const RankingLine& line : ParseRanking(c.answer, kRankingLimit))
            got.push_back(std::to_string(line.rank) + " " + line.name + " " + line.avatar + " " + line.value);
        // Some answers run to thousands of characters, so a failure prints just the first 80.
        EXPECT_EQ(got, c.expected) << c.answer.substr(0, 80);
    }
    std::string many;
    for (int i = 0; i < 10000; ++i) many += "p" + std::to_string(i) + ";Null;" + std::to_string(i) + "\n";
    // The limit holds however many lines arrive: the 10000 sent here come back as kRankingLimit
    // entries.
    EXPECT_EQ(ParseRanking(many, kRankingLimit).size(), static_cast<std::size_t>(kRankingLimit));
}

TEST(AvatarPictureTest, OnlyTheLowerLeftCornerOfALargerPictureIsShown) {
    std::string error;
    const auto shown = AvatarCache::DecodeShown(Bytes(Quarters(256).EncodePng()), error);
    ASSERT_NE(shown, nullptr) << error;
    ASSERT_EQ(shown->width(), AvatarCache::kShownSide);
    ASSERT_EQ(shown->height(), AvatarCache::kShownSide);
    // Red, green and blue are packed into one number, so one comparison covers all three: pure red
    // is 255 * 65536. Exact equality works because PNG is lossless; for the JPEG below only the
    // width is compared.
    for (std::size_t i = 0; i < shown->pixels().size(); i += 4)
        ASSERT_EQ(shown->pixels()[i] * 65536 + shown->pixels()[i + 1] * 256 + shown->pixels()[i + 2],
                  255 * 65536)
            << "every shown pixel is of the red lower-left quarter";
    const auto small = AvatarCache::DecodeShown(Bytes(Quarters(64).EncodeJpeg()), error);
    ASSERT_NE(small, nullptr) << error;
    EXPECT_EQ(small->width(), 64) << "a small picture is shown whole";
    EXPECT_EQ(AvatarCache::DecodeShown(Bytes(Quarters(600).EncodePng()), error), nullptr) << "over 512 px";
    EXPECT_EQ(AvatarCache::DecodeShown("GIF89a\x01\x00\x01\x00", error), nullptr);
    // The signature is a correct PNG one and the damage comes after it, so recognising the format
    // is not enough: a failure while decoding must give null as well.
    EXPECT_EQ(AvatarCache::DecodeShown("\x89PNG\r\n\x1a\n damaged", error), nullptr);
}

TEST(AvatarAddressTest, OnlyHttpsAddressesOfNamedHostsAreFetched) {
    // A port and a query are allowed as long as the scheme is https and the host has a name.
    for (const char* url : {"https://pics.example.com/a.png", "https://cdn.example.org:8443/u/1?s=128"})
        EXPECT_TRUE(AvatarCache::Acceptable(url)) << url;
    // Each address breaks a rule: no https, an IPv4 or IPv6 literal with or without a port,
    // localhost, a space, a user part before the host, or a semicolon, which is also the field
    // separator of the list lines.
    for (const char* url : {"Null", "", "http://pics.example.com/a.png", "https://127.0.0.1/a.png",
                            "https://[::1]/a.png", "https://localhost/a.png", "https://10.0.0.7:443/a.png",
                            "https://pics.example.com/a b.png", "ftp://pics.example.com/a.png",
                            "https://pics.example.com/a;b.png", "https://user@pics.example.com/a.png"})
        EXPECT_FALSE(AvatarCache::Acceptable(url)) << url;
}

// TearDown runs before the members are destroyed, so the game stops while both servers still
// exist.
struct HostileListsTest : ::testing::Test {
    ShippedGame game;
    fl::test::TestHttpServer lists;  // stands in for the score server
    std::unique_ptr<AvatarServer> pictures;

    void SetUp() override {
        pictures = std::make_unique<AvatarServer>(game.dir.path / "avatars.pem");
        game.options.autopilot = false;
        game.options.server = lists.Url("/");
    }
    void TearDown() override {
        // The cache is static; pictures and failures left in it would be seen by the next test in
        // this process.
        AvatarCache::Forget();
        game.Stop();
    }
    // The condition is tested before each frame and once more at the end, so a change made by the
    // last frame still counts. With the sleeps, 1500 frames last at least 12 s; without them the
    // frames could run out before a server has answered.
    template <class Pred>
    bool AwaitReal(Pred done, int frames = 1500) {
        for (int i = 0; i < frames && !done(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
        return done();
    }
};

TEST_F(HostileListsTest, TheBoardShowsWhatItMayAndPlaceholdersForTheRest) {
    const std::string good = pictures->Url("/quarters.png"), jpeg = pictures->Url("/small.jpg");
    // The http address and the IP literal below both name /a.png on the picture server. A single
    // request count on that path therefore shows whether either of them was asked.
    const std::string plain =
        "http://" + std::string(AvatarServer::kHost) + ":" + std::to_string(pictures->port()) + "/a.png";
    const std::string literal = "https://127.0.0.1:" + std::to_string(pictures->port()) + "/a.png";
    pictures->Answer("/quarters.png", Bytes(Quarters(256).EncodePng()));
    pictures->Answer("/small.jpg", Bytes(Quarters(64).EncodeJpeg()));
    pictures->Answer("/a.png", Bytes(Quarters(64).EncodePng()));
    pictures->Answer("/big.png", Bytes(Quarters(600).EncodePng()));
    pictures->Answer("/noise.png", Bytes(Noise(300).EncodePng()));
    pictures->Answer("/text.png", "<html>not a picture</html>");
    pictures->Answer("/a.gif", "GIF89a\x01\x00\x01\x00\x80\x00\x00");
    // The answer is held back for 3 s, well past the 1 s limit set below, so this fetch has to end
    // as failed.
    pictures->Answer("/slow.png", Bytes(Quarters(64).EncodePng()), std::chrono::milliseconds(3000));
    // Guards the test's own data: if the noise picture fitted within kMaxBytes, its row would no
    // longer exercise the size limit.
    ASSERT_GT(Bytes(Noise(300).EncodePng()).size(), AvatarCache::kMaxBytes);

    fl::RequestOptions options;
    // The named host is mapped to the local server and its certificate is trusted for these
    // requests, so the addresses pass the named-host rule without leaving the machine.
    options.caFile = pictures->CertFile().string();
    options.resolve = {pictures->Resolve()};
    options.maxTime = 1.0;  // the slow picture runs out of time
    AvatarCache::SetRequestOptions(options);

    // The empty line after Boss uses up rank 2 without making a row. Row 1 is therefore rank 3,
    // and the nine named lines fill rows 0 to 8, with row 8 the JPEG.
    std::string answer = "<color=red>Boss</color>;" + good + ";5000\n\n";
    answer += std::string(4000, 'x') + ";" + plain + ";4000\n";
    answer += "Ip;" + literal + ";3000\n";
    answer += "Big;" + pictures->Url("/big.png") + ";2000\n";
    answer += "Noise;" + pictures->Url("/noise.png") + ";1000\n";
    answer += "Text;" + pictures->Url("/text.png") + ";900\n";
    answer += "Gif;" + pictures->Url("/a.gif") + ";800\n";
    answer += "Slow;" + pictures->Url("/slow.png") + ";700\n";
    answer += "Jpeg;" + jpeg + ";600\n";
    for (int i = 0; i < 10000; ++i) answer += "p" + std::to_string(i) + ";Null;" + std::to_string(i) + "\n";
    lists.Answer("/PostScoreFL.php", "Done");
    // All three lists get the same answer, so each picture address reaches the cache from several
    // boards; the request count at the end relies on this.
    for (const char* list : {"/GetScoreCountryFL.php", "/GetScoreFL.php", "/GetDataMultiplayerFL.php"})
        lists.Answer(list, answer);

    ASSERT_TRUE(game.Launch());
    game.Find("UI/Menu")->FindChild("TopRun")->GetComponent<fl::ui::Button>()->Click();
    auto* page = MC::containAchievement->GetComponentInChildren<PageAchievement>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(AwaitReal([&] {
        return page->boardCountry.drawn > 0 && page->boardWorld.drawn > 0 && page->boardMultiplayer.drawn > 0;
    }));
    // Secure connections are set up inside the frame: a few pictures at a time, not a list's worth.
    EXPECT_LE(fl::NetClient(*game.world)->inFlight(), static_cast<std::size_t>(AvatarCache::kMaxDownloads));
    const RankingBoard& board = page->boardCountry;
    const std::vector<Row> rows = Rows(board);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRankingLimit)) << "no more rows than the list asked for";
    EXPECT_EQ(rows[0], (Row{"1", "<color=red>Boss</color>", "5000"}));
    // With rich text off the tags are drawn as plain characters, so a name cannot restyle the row.
    EXPECT_FALSE(RowText(board, 0, "Name")->supportRichText);
    EXPECT_EQ(rows[1], (Row{"3", std::string(kMaxFieldCodePoints, 'x'), "4000"}));
    // Rows 0 to 8 hold the named lines, so the first filler line comes at row 9.
    EXPECT_EQ(rows[9].name, "p0");

    // Every fetch has ended (the slow one by its time limit); the frames kept coming meanwhile.
    const std::vector<std::string> fetched = {good,
                                              jpeg,
                                              pictures->Url("/big.png"),
                                              pictures->Url("/noise.png"),
                                              pictures->Url("/text.png"),
                                              pictures->Url("/a.gif"),
                                              pictures->Url("/slow.png")};
    // Any state other than Loading counts as ended, whether the picture arrived or failed. The two
    // refused addresses are not in the list because no fetch is expected for them.
    ASSERT_TRUE(AwaitReal([&] {
        for (const std::string& url : fetched)
            if (AvatarCache::Poll(url) == AvatarCache::State::Loading) return false;
        return true;
    }));
    game.Run(0.3);  // the rows' checks every 0.1 s see the pictures
    // Gives null when the row or its picture object is missing or the picture is inactive, so null
    // means that the row shows no picture.
    auto picture = [&](std::size_t row) -> const fl::ui::RawImage* {
        fl::GameObject* r = RowObject(board, row);
        fl::GameObject* p = r ? r->FindChild("Avatar/Picture") : nullptr;
        return p && p->activeSelf() ? p->GetComponent<fl::ui::RawImage>() : nullptr;
    };
    ASSERT_NE(picture(0), nullptr) << "the https picture of a named host shows";
    EXPECT_EQ(picture(0)->texture->width(), AvatarCache::kShownSide);
    EXPECT_EQ(picture(0)->texture->pixels()[0], 255) << "its red lower-left corner";
    // The board's own list holds the very texture the row draws, not a second copy.
    EXPECT_EQ(board.listAvatar[0], picture(0)->texture);
    ASSERT_NE(picture(8), nullptr) << "a JPEG shows too";
    for (std::size_t row = 1; row <= 7; ++row)
        EXPECT_EQ(picture(row), nullptr) << "row " << row << " keeps its placeholder";
    EXPECT_EQ(AvatarCache::Poll(plain), AvatarCache::State::Refused) << "a plain http address is not asked";
    EXPECT_EQ(AvatarCache::Poll(literal), AvatarCache::State::Refused) << "nor an IP literal";
    // Refused means that no request was sent at all, not that an answer was thrown away.
    EXPECT_EQ(pictures->RequestsTo("/a.png"), 0);
    EXPECT_EQ(AvatarCache::Poll(pictures->Url("/slow.png")), AvatarCache::State::Failed);

    // The same addresses on the other lists were fetched once.
    EXPECT_EQ(pictures->RequestsTo("/quarters.png"), 1);
    EXPECT_TRUE(MC::containAchievement->activeInHierarchy());
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// What the requests carry, field by field and in order, with no country code stored and with one.
TEST(BoardRequestsTest, ThePostAndTheListsCarryTheirFieldsInOrder) {
    struct Case {
        std::string stored;  // "" for none
        std::string sent;
    };
    // Only two capital letters go out as a country; lower case, a longer word or nothing stored is
    // sent as Null. Each case has its own server and game, so request counts start from zero.
    for (const Case& c : std::vector<Case>{{"", "Null"}, {"DE", "DE"}, {"de", "Null"}, {"Deutschland", "Null"}}) {
        fl::test::TestHttpServer stub;
        stub.Answer("/PostScoreFL.php", "Done");
        ShippedGame game;
        game.options.autopilot = false;
        game.options.server = stub.Url("/");
        // The score, name and country are written to the store before the launch, so the post
        // shows what start-up reads back.
        game.Store([&] {
            MC::totalScore = 2500.5f;  // halfway: the even neighbour goes out
            ModulesControllerSave::SaveScore();
            ASSERT_TRUE(ModulesControllerSave::SetNamePlay("Ann"));
            if (!c.stored.empty()) SaveLoadDataController::SaveData("CodeCountry", c.stored, true);
        });
        ASSERT_TRUE(game.Launch());
        // The counters of this session are set directly after the launch; the post should carry
        // them as win=2 and lose=1.
        MC::winNow = 2;
        MC::loseNow = 1;
        game.Find("UI/Menu")->FindChild("TopRun")->GetComponent<fl::ui::Button>()->Click();
        // The list is requested only after the confirmed post, so its arrival means that the post
        // body is complete and the answer has been handled. The wait ends after 1500 frames, at
        // least 6 s.
        for (int i = 0; i < 1500 && stub.RequestsTo("/GetScoreCountryFL.php") == 0; ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        ASSERT_EQ(stub.RequestsTo("/GetScoreCountryFL.php"), 1) << c.stored;
        const std::string key = "&key=" + InstallKey::Get();
        // The whole body is compared as one string, so an added, missing or moved field fails the
        // test.
        EXPECT_EQ(stub.LastBody("/PostScoreFL.php"),
                  "table=useFerrolane&idUser=" + fl::DeviceId::Get() + "&name=Ann" +
                      "&avatar=Null&score=2500&country=" + c.sent + "&win=2&lose=1&fail=0" + key);
        // Once the post is confirmed the counters go back to zero, so the next post does not
        // report the same win and loss again.
        EXPECT_EQ(MC::winNow, 0);
        EXPECT_EQ(MC::loseNow, 0);
        EXPECT_EQ(stub.LastBody("/GetScoreCountryFL.php"),
                  "table=useFerrolane&limit=30&country=" + c.sent + key);
        // Only the country list carries a country field; the other two send just the table, the
        // limit and the key.
        EXPECT_EQ(stub.LastBody("/GetScoreFL.php"), "table=useFerrolane&limit=30" + key);
        EXPECT_EQ(stub.LastBody("/GetDataMultiplayerFL.php"), "table=useFerrolane&limit=30" + key);
        game.Stop();
    }
}

// A post the server does not confirm fetches no list, and the page keeps asking whether it was.
TEST(BoardRequestsTest, AnUnconfirmedPostFetchesNoList) {
    fl::test::TestHttpServer stub;
    stub.Answer("/PostScoreFL.php", "Denied");
    ShippedGame game;
    game.options.autopilot = false;
    game.options.server = stub.Url("/");
    ASSERT_TRUE(game.Launch());
    game.Find("UI/Menu")->FindChild("TopRun")->GetComponent<fl::ui::Button>()->Click();
    // The absence of a request cannot be waited for, so a fixed 300 frames are run, at least 0.6
    // s, to give a wrong request time to show up.
    for (int i = 0; i < 300; ++i) {
        game.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Exactly one post shows that the page did ask and did not repeat itself; without this check,
    // zero list requests could also mean that nothing was sent.
    EXPECT_EQ(stub.RequestsTo("/PostScoreFL.php"), 1);
    EXPECT_EQ(stub.RequestsTo("/GetScoreCountryFL.php"), 0);
    EXPECT_TRUE(game.Shown("Pages/Results/Screen/Boards/Lists/ListCountry/LoadingC"));
    game.Stop();
}

}  // namespace
}  // namespace game::test
