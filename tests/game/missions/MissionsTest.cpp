// Missions and challenges on the shipped game: the day's offers from the game's own score server,
// and records chosen by a stand-in server on 127.0.0.1. Tokens and letters are those of the shipped
// track, rolled by their own roll as their piece would and taken as the runner's touch takes them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ModulesController.h"
#include "game/core/OfferRecords.h"
#include "game/items/ItemInformationHolder.h"
#include "game/language/AllLanguagesManager.h"
#include "game/missions/ChallengeControllerScript.h"
#include "game/missions/MissionsController.h"
#include "game/missions/OfferDialogParts.h"
#include "game/online/InstallKey.h"
#include "game/online/ScoreServerLink.h"
#include "game/persistence/ModulesControllerSave.h"
#include "server/Offers.h"
#include "tests/net/TestHttpServer.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

constexpr const char* kMissions = "/GetMissions.php";
constexpr const char* kChallenge = "/GetChallenge.php";

// The shipped game and the helpers the tests share.
struct Game {
    ShippedGame game;

    MissionsController* Missions() const { return game.world->FindObjectOfType<MissionsController>(); }
    ChallengeControllerScript* Challenge() const { return game.world->FindObjectOfType<ChallengeControllerScript>(); }

    // Frames with a little real time each, for answers that come over the network.
    bool Await(const std::function<bool()>& done, int frames = 6000) {
        for (int i = 0; i < frames && !done(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }
    bool FetchesAnswered() {
        return Await([&] { return Missions() && Challenge() && !Missions()->loading() && !Challenge()->loading(); });
    }
    bool Launch() { return game.Launch() && FetchesAnswered(); }

    // A token slot of `kind` on a piece of the track that is out (a lane map's q or w).
    ItemInformationHolder* TokenSlot(TypeItems kind) const {
        ItemInformationHolder* found = nullptr;
        std::function<void(fl::GameObject&)> walk = [&](fl::GameObject& o) {
            if (found) return;
            if (auto* h = o.GetComponent<ItemInformationHolder>();
                h && h->typeItem == kind && o.parent() && o.parent()->activeInHierarchy())
                found = h;
            for (auto& child : o.children()) walk(*child);
        };
        for (auto& root : game.world->roots()) walk(*root);
        return found;
    }
    // The runner touches the token.
    void Touch(ItemInformationHolder& token) {
        auto* collider = token.gameObject().GetComponent<fl::SphereCollider>();
        ASSERT_NE(collider, nullptr);
        game.Hero()->OnTriggerEnter(*collider);
    }
    // A run under way, a token of `kind` rolled as its piece rolls it, and the runner's touch; the
    // token, or null when none rolled.
    ItemInformationHolder* TakeNext(TypeItems kind) {
        if (MC::statusGame != StatusGame::play && !game.StartRun()) return nullptr;
        ItemInformationHolder* token = TokenSlot(kind);
        if (!token) return nullptr;
        token->gameObject().SetActive(true);
        token->CallStart();
        if (!token->startNow) return nullptr;
        Touch(*token);
        return token;
    }
};

std::string Text(const fl::GameObject* o) {
    const auto* t = o ? o->GetComponent<fl::ui::Text>() : nullptr;
    return t ? t->text : "<no text>";
}

std::string ChildText(const fl::Ref<fl::GameObject>& panel, const char* path) {
    fl::GameObject* p = panel.Get();
    return Text(p ? p->FindChild(path) : nullptr);
}

struct MissionsTest : ::testing::Test {
    fl::test::TestHttpServer stub;  // a stand-in score server whose records each test chooses
    Game g;
    void Serve(const std::string& mission, const std::string& challenge = "null") {
        stub.Answer(kMissions, mission);
        stub.Answer(kChallenge, challenge);
        g.game.options.server = stub.Url("/");
    }
};

TEST_F(MissionsTest, TheDaysOffersFromTheGamesOwnServerAreTakenAtOnceAndKeptForTheNextLaunch) {
    g.game.options.autopilot = false;
    g.game.options.embedServer = true;
    ASSERT_TRUE(g.Launch());
    EXPECT_EQ(ScoreServerLink::source(), ScoreServerLink::Source::Embedded);
    const auto offers = fl::server::Offers::Load(fl::Assets::ContentDir() / "server" / "offers.json");
    const auto day = fl::server::Offers::DayNumber(std::chrono::system_clock::now());
    const std::string mission = offers.MissionRecord(day), challenge = offers.ChallengeRecord(day);
    EXPECT_EQ(MC::dataMissionsUse, StorableRecord(mission));
    EXPECT_EQ(MC::dataChallengeUse, StorableRecord(challenge));
    // The dialog shows the mission with the cancel button; its counters are loaded.
    const auto record = ParseMissionRecord(mission, MC::listMissions.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(MC::totalItemMissions, record->count);
    EXPECT_EQ(g.Missions()->numRequire->text, "x" + std::to_string(record->count));
    EXPECT_EQ(g.Missions()->iconRequire->sprite, MC::listMissions[record->token].icon);
    EXPECT_EQ(g.Missions()->textApplyCancel->text, AllLanguagesManager::Get("menuCancel"));
    EXPECT_FALSE(MC::listTextRequire.empty());

    g.game.Stop();
    ASSERT_TRUE(g.Launch());
    EXPECT_EQ(MC::dataMissionsUse, StorableRecord(mission)) << "kept across launches";
    EXPECT_EQ(MC::dataChallengeUse, StorableRecord(challenge));
    EXPECT_EQ(MC::runItemMissions, 0);
    EXPECT_TRUE(std::filesystem::exists(g.game.dir.path / "scores.sqlite"));
}

// Every bonus kind, paid once by the last token, stored at once; the panel counts until then.
TEST(MissionBonusTest, TheLastTokenPaysTheBonusOfItsKind) {
    struct Case {
        const char* record;
        std::function<void()> before;    // the stored totals before the launch
        std::function<int()> total;      // the total the bonus goes to
        int expected;                    // that total after the bonus
        const char* shown;               // the bonus panel's amount
    };
    const std::vector<Case> cases = {
        {"1;coins;0;2;0;250", [] { MC::totalCoin = 1000; ModulesControllerSave::SaveCoin(); },
         [] { return MC::totalCoin; }, 1200, "x200"},  // 250 rounds half to even
        {"1;few coins;1;2;0;40", [] { MC::totalCoin = 0; ModulesControllerSave::SaveCoin(); },
         [] { return MC::totalCoin; }, 100, "x100"},
        {"1;keys;2;2;1;3", [] { MC::totalKey = 4; ModulesControllerSave::SaveKey(); }, [] { return MC::totalKey; },
         7, "x3"},
        {"1;boards;3;2;2;2", [] { MC::totalSkis = 5; ModulesControllerSave::SaveSkis(); },
         [] { return MC::totalSkis; }, 7, "x2"},
        {"1;head starts;4;2;3;5", [] { MC::totalHeadStart = 8; ModulesControllerSave::SaveHeadStart(); },
         [] { return MC::totalHeadStart; }, MC::maxHeadstart, "x5"},
        {"1;boosters;0;2;4;2", [] { MC::totalScoreBooster = 1; ModulesControllerSave::SaveScoreBooster(); },
         [] { return MC::totalScoreBooster; }, 3, "x2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        fl::test::TestHttpServer stub;
        stub.Answer(kMissions, c.record);
        stub.Answer(kChallenge, "null");
        Game g;
        g.game.options.server = stub.Url("/");
        g.game.Store(c.before);
        ASSERT_TRUE(g.Launch());
        const std::string stored = StorableRecord(c.record);  // a space becomes "-"
        ASSERT_EQ(MC::dataMissionsUse, stored);
        const int token = ParseMissionRecord(c.record, MC::listMissions.size())->token;

        ItemInformationHolder* first = g.TakeNext(TypeItems::missions);
        ASSERT_NE(first, nullptr) << "no token of the mission on the track";
        // The token wore its kind's own model.
        ASSERT_TRUE(first->meshShow);
        EXPECT_EQ(first->meshShow->name(), MC::listMissions[token].model->name());
        EXPECT_EQ(MC::runItemMissions, 1);
        EXPECT_TRUE(MC::panelMissions->activeSelf());
        EXPECT_EQ(ChildText(MC::panelMissions, "TextMissions/TextMissions"), "1/2");
        EXPECT_EQ(MC::panelMissions->FindChild("IconMissions")->GetComponent<fl::ui::Image>()->sprite,
                  MC::listMissions[token].icon);
        EXPECT_EQ(MC::dataMissionsUse, stored) << "not paid yet";

        ASSERT_NE(g.TakeNext(TypeItems::missions), nullptr);
        EXPECT_EQ(c.total(), c.expected);
        EXPECT_EQ(MC::dataMissionsUse, "");
        EXPECT_EQ(MC::dataMissionsOld, stored);
        EXPECT_FALSE(MC::panelMissions->activeSelf());
        EXPECT_TRUE(MC::panelBonus->activeSelf());
        EXPECT_EQ(ChildText(MC::panelBonus, "Lines/Amount"), c.shown);

        // Stored at once: a launch after a crash sees the paid total and the mission done.
        const int paid = c.total();
        g.game.Stop();
        fl::DataFolder::SetDataDir(g.game.dir.path);
        ModulesController::ResetToClassDefaults();
        ModulesControllerSave::LoadDataSave();
        EXPECT_EQ(c.total(), paid);
        EXPECT_EQ(MC::dataMissionsUse, "");
        EXPECT_EQ(MC::dataMissionsOld, stored);
        fl::PlayerPrefs::Close();
        fl::DataFolder::SetDataDir({});
        ModulesController::ResetToClassDefaults();
    }
}

TEST_F(MissionsTest, LettersCountOnlyInTheOrderOfTheWord) {
    Serve("null", "1;word;RUN;1;3,4");
    g.game.Store([] {
        MC::totalKey = 2;
        ModulesControllerSave::SaveKey();
    });
    ASSERT_TRUE(g.Launch());
    ASSERT_EQ(MC::dataChallengeUse, "1;word;RUN;1;3,4");
    ASSERT_EQ(MC::listTextRequire, (std::vector<std::string>{"R", "U", "N"}));

    ItemInformationHolder* r = g.TakeNext(TypeItems::challenge);
    ASSERT_NE(r, nullptr) << "no letter on the track";
    EXPECT_EQ(r->valueText, "R");
    EXPECT_EQ(r->indexText, 0);
    ASSERT_TRUE(r->meshShow);
    EXPECT_EQ(r->meshShow->name(), "LetterR") << "the letter's own model";
    EXPECT_EQ(MC::listTextColect, (std::vector<std::string>{"R"}));
    // The row: R collected (yellow), U and N still wanted (dark blue).
    fl::GameObject* content = MC::panelChallenge->FindChild("Content");
    ASSERT_EQ(content->children().size(), 3u);
    const fl::Color yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}, blue{0.0f, 40.0f / 255.0f, 70.0f / 255.0f, 1.0f};
    const char* letters[] = {"R", "U", "N"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* text = content->children()[i]->GetComponent<fl::ui::Text>();
        EXPECT_EQ(text->text, letters[i]);
        const fl::Color want = i == 0 ? yellow : blue;
        EXPECT_FLOAT_EQ(text->color.g, want.g) << i;
        EXPECT_FLOAT_EQ(text->color.b, want.b) << i;
    }
    EXPECT_TRUE(MC::panelChallenge->activeSelf());

    // A token rolled while R was wanted, touched now that U is: nothing counts.
    g.Touch(*r);
    EXPECT_EQ(MC::listTextColect, (std::vector<std::string>{"R"}));

    ItemInformationHolder* u = g.TakeNext(TypeItems::challenge);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->valueText, "U");
    ItemInformationHolder* n = g.TakeNext(TypeItems::challenge);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->valueText, "N");
    EXPECT_EQ(MC::totalKey, 5) << "the word paid its 3 keys";
    EXPECT_EQ(MC::dataChallengeUse, "");
    EXPECT_EQ(MC::dataChallengeOld, "1;word;RUN;1;3,4");
    EXPECT_FALSE(MC::panelChallenge->activeSelf());
}

TEST_F(MissionsTest, ARestartMidMissionKeepsTheMissionAndCountsFromZero) {
    Serve("1;three;0;3;1;2");
    ASSERT_TRUE(g.Launch());
    ASSERT_NE(g.TakeNext(TypeItems::missions), nullptr);
    EXPECT_EQ(MC::runItemMissions, 1);
    g.game.Page()->ResetGame();  // back to the menu: the run is over
    EXPECT_EQ(MC::runItemMissions, 0);
    EXPECT_EQ(MC::dataMissionsUse, "1;three;0;3;1;2");
    EXPECT_EQ(g.Missions()->textApplyCancel->text, AllLanguagesManager::Get("menuCancel"));
    ASSERT_NE(g.TakeNext(TypeItems::missions), nullptr);
    EXPECT_EQ(MC::runItemMissions, 1);
    EXPECT_EQ(ChildText(MC::panelMissions, "TextMissions/TextMissions"), "1/3");
}

TEST_F(MissionsTest, AMalformedRecordIsRefusedAndTheDialogShowsItsEmptyState) {
    Serve("null", "null");
    ASSERT_TRUE(g.Launch());
    const std::vector<std::string> missions = {"1;t;0;3;0", "1;t;a;3;0;250", "1;t;0; 3;0;250", "1;t;9;3;0;250",
                                               "1;t;0;3;7;250", "1;t;0;0;0;250", "<html>oops</html>", ""};
    for (const auto& body : missions) {
        stub.Answer(kMissions, body);
        g.Missions()->GetValueMissions();
        ASSERT_TRUE(g.FetchesAnswered());
        EXPECT_EQ(MC::dataMissionsUse, "") << body;
        EXPECT_TRUE(g.Missions()->textNoContent->gameObject().activeSelf()) << body;
        EXPECT_FALSE(g.Missions()->parentContent->activeSelf()) << body;
    }
    const std::vector<std::string> challenges = {"1;t;RUN;0", "1;t;RuN;0;1,5", "1;t;RUN;0;5,5", "1;t;RUN;0;9"};
    for (const auto& body : challenges) {
        stub.Answer(kChallenge, body);
        g.Challenge()->GetValueChallenge();
        ASSERT_TRUE(g.FetchesAnswered());
        EXPECT_EQ(MC::dataChallengeUse, "") << body;
        EXPECT_TRUE(g.Challenge()->textNoContent->gameObject().activeSelf()) << body;
    }
    // Nothing was taken, so the first good offer is still taken at once.
    stub.Answer(kMissions, "1;t;0;3;0;250");
    g.Missions()->GetValueMissions();
    ASSERT_TRUE(g.FetchesAnswered());
    EXPECT_EQ(MC::dataMissionsUse, "1;t;0;3;0;250");
}

TEST_F(MissionsTest, TheMissionJustCompletedIsNotOfferedAgainThatDay) {
    Serve("1;once;0;1;1;2");
    ASSERT_TRUE(g.Launch());
    ASSERT_NE(g.TakeNext(TypeItems::missions), nullptr);
    ASSERT_EQ(MC::dataMissionsOld, "1;once;0;1;1;2");
    g.game.Page()->ResetGame();  // the menu asks again and gets the same record
    ASSERT_TRUE(g.FetchesAnswered());
    EXPECT_EQ(MC::dataMissionsUse, "");
    EXPECT_TRUE(g.Missions()->textNoContent->gameObject().activeSelf());
    // On a new day the record may come again; it now waits for the player's accept.
    MC::newMissions = true;
    g.Missions()->GetValueMissions();
    ASSERT_TRUE(g.FetchesAnswered());
    EXPECT_EQ(MC::dataMissionsUse, "");
    EXPECT_EQ(MC::dataMissionsNew, "1;once;0;1;1;2");
    EXPECT_EQ(g.Missions()->textApplyCancel->text, AllLanguagesManager::Get("menuApply"));
    g.Missions()->ButtonApplyCancelClick();
    EXPECT_EQ(MC::dataMissionsUse, "1;once;0;1;1;2");
}

TEST_F(MissionsTest, CancelClearsTheMissionAndTheNextOfferWaitsForTheAccept) {
    Serve("1;first;0;3;0;250");
    ASSERT_TRUE(g.Launch());
    ASSERT_EQ(MC::dataMissionsUse, "1;first;0;3;0;250");
    stub.Answer(kMissions, "1;second;1;4;1;2");
    g.Missions()->ButtonApplyCancelClick();  // the button reads Cancel
    EXPECT_EQ(MC::dataMissionsUse, "");
    ASSERT_TRUE(g.FetchesAnswered());
    EXPECT_EQ(MC::dataMissionsUse, "") << "not taken on its own any more";
    EXPECT_EQ(MC::dataMissionsNew, "1;second;1;4;1;2");
    EXPECT_EQ(g.Missions()->numRequire->text, "x4");
    EXPECT_EQ(g.Missions()->textApplyCancel->text, AllLanguagesManager::Get("menuApply"));
}

TEST_F(MissionsTest, AServerThatNeverAnswersBlocksNeitherTheMenuNorARunAndEndsInTheEmptyState) {
    g.game.options.autopilot = false;
    g.game.options.server = stub.Url("/never?");  // every script lands on the path that never answers
    ASSERT_TRUE(g.game.Launch());
    EXPECT_TRUE(g.Missions()->loading());
    EXPECT_TRUE(g.game.MenuReady());
    ASSERT_TRUE(g.game.StartRun()) << "the run starts while the fetch waits";
    g.game.Run(1.0);
    EXPECT_EQ(MC::statusGame, StatusGame::play);
    EXPECT_GT(MC::scorePlayer, 0);
    EXPECT_TRUE(g.Missions()->loading());
    // The request's own time limit ends it; the screen is left in its empty state.
    ASSERT_TRUE(g.Await([&] { return !g.Missions()->loading(); }, 60000));
    EXPECT_EQ(MC::dataMissionsUse, "");
    EXPECT_TRUE(g.Missions()->textNoContent->gameObject().activeSelf());
}

// With no score server to ask (none named, none of its own: the browser build), the dialogs say that
// they need one; a server that has no offer leaves them saying there is none.
TEST_F(MissionsTest, WithNoServerTheDialogsSayTheyNeedOne) {
    g.game.options.server = "";
    g.game.options.embedServer = false;
    ASSERT_TRUE(g.Launch());
    EXPECT_TRUE(ScoreServerLink::Offline());
    for (const fl::Ref<fl::ui::Text>* empty : {&g.Missions()->textNoContent, &g.Challenge()->textNoContent}) {
        ASSERT_TRUE((*empty)->gameObject().activeSelf());
        EXPECT_EQ((*empty)->text, AllLanguagesManager::Get("menuNeedServer"));
    }
}

TEST_F(MissionsTest, AServerWithNoOfferSaysThereIsNone) {
    Serve("null", "null");
    ASSERT_TRUE(g.Launch());
    EXPECT_FALSE(ScoreServerLink::Offline());
    EXPECT_EQ(g.Missions()->textNoContent->text, AllLanguagesManager::Get("menuNoMissions"));
    EXPECT_EQ(g.Challenge()->textNoContent->text, AllLanguagesManager::Get("menuNoChallenge"));
}

// A title with a space (as the game's own server writes them) used to make the stored record read
// back as absent at the next launch: the active mission was lost, and a completed one came again.
TEST_F(MissionsTest, ARecordWhoseTitleHasSpacesIsKeptAcrossLaunches) {
    Serve("1;Rooftop Dash;0;3;0;250", "1;Word of the Day;RUN;0;100,500");
    ASSERT_TRUE(g.Launch());
    ASSERT_FALSE(MC::dataMissionsUse.empty());
    const std::string mission = MC::dataMissionsUse, challenge = MC::dataChallengeUse;
    g.game.Stop();
    Serve("null", "null");  // nothing to fetch again: only the store can bring them back
    ASSERT_TRUE(g.Launch());
    EXPECT_EQ(MC::dataMissionsUse, mission);
    EXPECT_EQ(MC::dataChallengeUse, challenge);
    EXPECT_EQ(MC::totalItemMissions, 3);
    EXPECT_EQ(MC::listTextRequire.size(), 3u);
}

TEST_F(MissionsTest, ACompletedRecordWhoseTitleHasSpacesIsNotOfferedAgainAfterALaunch) {
    Serve("1;Quick Hands;0;1;1;2");
    ASSERT_TRUE(g.Launch());
    ASSERT_NE(g.TakeNext(TypeItems::missions), nullptr);
    ASSERT_EQ(MC::dataMissionsUse, "");
    g.game.Stop();
    // Same day: the launch does not lift the memory of the completed record.
    ASSERT_TRUE(g.Launch());
    EXPECT_EQ(MC::dataMissionsUse, "");
    EXPECT_TRUE(g.Missions()->textNoContent->gameObject().activeSelf());
}

TEST_F(MissionsTest, NoRouteToTheServerKeepsTheActiveMission) {
    g.game.options.server = "http://127.0.0.1:" + std::to_string(fl::test::TestHttpServer::ClosedPort()) + "/";
    g.game.Store([] {
        MC::dataMissionsUse = "1;kept;0;3;0;250";
        ModulesControllerSave::SaveDataMissions();
    });
    ASSERT_TRUE(g.Launch());
    EXPECT_EQ(MC::dataMissionsUse, "1;kept;0;3;0;250");
    EXPECT_EQ(MC::totalItemMissions, 3);
    EXPECT_EQ(g.Missions()->textApplyCancel->text, AllLanguagesManager::Get("menuCancel"));
}

TEST_F(MissionsTest, EveryPostCarriesTheInstallKeyKeptBesideTheDeviceId) {
    Serve("null", "null");
    ASSERT_TRUE(g.Launch());
    const auto file = g.game.dir.path / InstallKey::kFileName;
    ASSERT_TRUE(std::filesystem::exists(file));
    std::string key;
    std::ifstream(file) >> key;
    EXPECT_TRUE(InstallKey::IsValid(key)) << key;
    for (const char* path : {kMissions, kChallenge}) {
        const std::string body = stub.LastBody(path);
        EXPECT_NE(body.find("key=" + key), std::string::npos) << path << ": " << body;
        EXPECT_NE(body.find("table="), std::string::npos) << body;
    }
    g.game.Stop();
    InstallKey::Forget();
    ASSERT_TRUE(g.Launch());
    EXPECT_NE(stub.LastBody(kMissions).find("key=" + key), std::string::npos) << "the same key next time";
}

TEST(InstallKeyTest, AFileWithoutAValidKeyIsKeptAsideAndReplaced) {
    fl::test::TempDir dir;
    fl::DataFolder::SetDataDir(dir.path);
    InstallKey::Forget();
    std::ofstream(dir.path / InstallKey::kFileName) << "short\n";
    const std::string key = InstallKey::Get();
    EXPECT_TRUE(InstallKey::IsValid(key));
    EXPECT_EQ(key.size(), 43u);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        if (entry.path().filename().string().rfind("install-key.invalid", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
    InstallKey::Forget();
    EXPECT_EQ(InstallKey::Get(), key) << "read back from the file";
    EXPECT_NE(InstallKey::Generate(), InstallKey::Generate());
    InstallKey::Forget();
    fl::DataFolder::SetDataDir({});
}

}  // namespace
}  // namespace game::test
