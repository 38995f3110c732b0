// The shipped track content: every scene code names a template, every substitute can be chained and
// comes up while running, every piece has its road and edge walls, normal scenes are long enough to
// fill the screen, and the lane maps build.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <fstream>
#include <map>
#include <set>

#include "TrackFixture.h"
#include "engine/app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"
#include "game/track/BarrierInformationHolder.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/PieceSet.h"
#include "game/track/TerrainController.h"

using namespace game;
using trackfixture::TrackTest;

namespace {

// The name is relative to the content folder and is resolved by the asset lookup. A file that
// cannot be opened leaves the stream empty, and parse then throws, so a wrong name fails the
// calling test instead of yielding an empty document.
nlohmann::json ReadContent(const std::string& name) {
    std::ifstream in(fl::Assets::Resolve(name));
    return nlohmann::json::parse(in);
}

// The track controller's settings in the shipped main scene.
nlohmann::json ShippedTrackSettings() {
    // Held in a named local because the loop below walks references into it; looping over a
    // temporary's member would leave them dangling. The component found is returned as a copy, so
    // it outlives this document.
    const nlohmann::json main = ReadContent("scenes/MainGame.json");
    for (auto& o : main["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "TerrainController") return c;
    // An ASSERT macro cannot be used in a function that returns a value, so the failure is
    // recorded here and an empty object goes back. The first test then stops at its check for an
    // empty scene list.
    ADD_FAILURE() << "the main scene has no track controller";
    return nlohmann::json::object();
}

}  // namespace

// Reads the pool's settings straight from the loaded objects without starting them, then sets them
// against the track controller's settings from the other scene file. Both files have to agree,
// since scene numbers in one index the scene list in the other.
TEST_F(TrackTest, ShippedScenesNameOnlyPiecesThatExist) {
    fl::RegisterEngineComponents();
    fl::InstallPhysics(world, {});
    fl::ContentLoader::Install(world);
    std::vector<std::unique_ptr<fl::GameObject>> roots;
    // The loader answers with an error text, empty on success, so a failure prints its reason. The
    // objects stay owned by roots, which has to outlive the pool pointer found below.
    ASSERT_EQ(fl::ContentLoader::LoadSceneFile(fl::Assets::Resolve("scenes/Loading.json"), roots), "");
    CreatePoolTerrainsController* pool = nullptr;
    for (auto& r : roots)
        if (auto* p = r->GetComponent<CreatePoolTerrainsController>()) pool = p;
    ASSERT_NE(pool, nullptr);
    // Nothing runs the pool's start here, so its piece sets are taken by hand before the
    // validation calls look for templates.
    pool->TakePieceSets();
    EXPECT_EQ(pool->Validate(), std::vector<std::string>{});

    const nlohmann::json track = ShippedTrackSettings();
    const int showFront = track.value("maxShowTerrainFront", 4);
    const auto normal = track.value("listIndexScenesNormal", std::vector<int>{});
    const auto bonus = track.value("listIndexScenesBonus", std::vector<int>{});
    // With no normal scenes the loop below would check nothing and still pass.
    ASSERT_FALSE(normal.empty());
    // The lookup with at throws for a scene number beyond the pool's list, so a bad number in the
    // main scene fails the test instead of reading past the end.
    for (int scene : normal)
        EXPECT_GE(pool->listSceneTerrain.at(scene).listTerrain.size(), static_cast<size_t>(showFront))
            << "normal scene " << scene << " must hold at least as many pieces as are shown";
    // The validator returns one text per problem. Comparing with an empty list makes a failure
    // print all of them at once.
    EXPECT_EQ(pool->ValidateSubstitutes(showFront, bonus), std::vector<std::string>{})
        << "every substitute can be chained in its scene";
}

TEST_F(TrackTest, SubstitutesTheTrackCanNeverChainAreRefusedNamingFilePieceAndField) {
    // A scene of eight, A at place 0. While running, A can only be replaced by an instance from
    // `showFront` to 8 - `showFront` places ahead of it: nearer ones are chained next, the ones just
    // behind it are still on screen.
    const std::vector<std::string> scene = {"A", "B", "X", "X", "C", "X", "X", "D"};
    struct Case {
        const char* substitute;  // of A
        int showFront;
        // Written without the folder, which the comparison adds. The text only has to match the
        // start of the problem, so a case may stop before the place and scene are named.
        const char* error;  // empty: accepted
    };
    // With 4 shown only place 4 qualifies (8 - 4 = 4): C stands there, while B at 1, X at 2, 3, 5
    // and 6 and D at 7 do not. With 3 shown the range is 3 to 5, which lets X in. With 2 shown it
    // is 2 to 6, and D at 7 is still outside. Z is in no place at all.
    const Case cases[] = {
        {"B", 4, "t.json: piece A: listTerrainRan: 'B' can never stand in at place 0 of scene 0"},
        {"X", 4, "t.json: piece A: listTerrainRan: 'X' can never stand in"},
        {"D", 4, "t.json: piece A: listTerrainRan: 'D' can never stand in"},
        {"D", 2, "t.json: piece A: listTerrainRan: 'D' can never stand in"},
        {"Z", 4, "t.json: piece A: listTerrainRan: 'Z' is no piece of scene 0"},
        {"C", 4, ""},
        {"X", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.substitute) + " with " + std::to_string(c.showFront) + " shown");
        std::string error;
        const std::string doc =
            R"({"pieces": [{"code": "A", "lanes": ["..."], "percentRan": 50, "listTerrainRan": [")" +
            std::string(c.substitute) + R"("]}, {"code": "B", "lanes": ["..."]}, {"code": "C", "lanes": ["..."]},
                {"code": "D", "lanes": ["..."]}, {"code": "X", "lanes": ["..."]}]})";
        // Building succeeds in each case, even for the unknown Z: a single piece file cannot tell
        // which scenes will use it, so substitutes are judged by the pool, where pieces and scenes
        // meet.
        auto set = PieceSetBuilder::Build("track/t.json", doc, error);
        ASSERT_TRUE(set) << error;
        auto* pool = world.CreateGameObject("pool")->AddComponent<CreatePoolTerrainsController>();
        pool->listPieceSets = {set};
        // The only scene, so it has index 0, the number the expected texts name.
        pool->listSceneTerrain = {ListCodeTerrain(scene)};
        pool->TakePieceSets();
        const auto problems = pool->ValidateSubstitutes(c.showFront, {});
        if (*c.error == 0) {
            EXPECT_EQ(problems, std::vector<std::string>{});
        } else {
            // Exactly one problem is wanted, and the count is asserted first because the next line
            // reads element 0.
            ASSERT_EQ(problems.size(), 1u);
            // A reverse search limited to position 0 can only match at the very start, so this is
            // a starts-with test.
            EXPECT_EQ(problems[0].rfind(std::string("track/") + c.error, 0), 0u) << problems[0];
        }
        // Each case builds its own pool in the shared world, so this one is removed before the
        // next is added.
        world.DestroyImmediate(&pool->gameObject());
    }
}

// Runs the real track controller and watches the far end of the street. Each newly chained piece
// is compared with the code its place schedules, and the differences are collected. Afterwards
// each collected code must be a permitted substitute, and each piece that may be replaced must
// have been replaced at least once.
TEST_F(TrackTest, WhileRunningTheShippedTrackEverySubstituteComesUp) {
    fl::RegisterEngineComponents();
    fl::ContentLoader::Install(world);  // no physics: nobody runs on this street
    // The loading scene names the character catalogue, whose templates are on the game's layers.
    fl::PhysicsLayers::Defaults layerDefaults;
    ASSERT_EQ(fl::PhysicsLayers::Load(fl::Assets::ContentDir() / "physics" / "layers.json", layerDefaults), "");
    // The shipped pool, built the way the loading scene builds it.
    std::vector<std::unique_ptr<fl::GameObject>> roots;
    ASSERT_EQ(fl::ContentLoader::LoadSceneFile(fl::Assets::Resolve("scenes/Loading.json"), roots), "");
    CreatePoolTerrainsController* pool = nullptr;
    // Only the root holding the pool is handed to the world, which then owns and ticks it; the
    // other roots stay behind. The component is looked for before the move because the move
    // empties that entry of roots.
    for (auto& r : roots)
        if (r->GetComponent<CreatePoolTerrainsController>())
            pool = world.Adopt(std::move(r))->GetComponent<CreatePoolTerrainsController>();
    ASSERT_NE(pool, nullptr);
    // The pool is built over several ticks, so the world is ticked until it reports completion.
    // The track controller is added only after that.
    pool->CallStart();
    while (!pool->complete()) world.Tick(0.02);
    // The pool is published through a static, set before the track controller is created and
    // ticked.
    ModulesController::poolTerrains = pool;
    // The track controller as the main scene sets it up.
    const nlohmann::json shipped = ShippedTrackSettings();
    auto* track = world.CreateGameObject("Main Camera")->AddComponent<TerrainController>();
    // The lists and numbers come from the shipped scene, so the test follows content changes.
    // Where a number is missing, the component keeps its own default, except the shown count,
    // which falls back to 4 as in the first test.
    track->listIndexScenesNormal = shipped["listIndexScenesNormal"].get<std::vector<int>>();
    track->numEditSpeed = 4 * shipped.value("numEditSpeed", track->numEditSpeed);  // the same chaining, sooner
    track->destanShowMore = shipped.value("destanShowMore", track->destanShowMore);
    track->maxShowTerrainFront = track->originMaxShowFront = shipped.value("maxShowTerrainFront", 4);
    // A tick of zero length lets the new component start while no time passes, so nothing has
    // travelled before the laps begin.
    world.Tick(0);

    // Sixty laps of each normal scene (a substitute at the start speed's lowest chance, 5 %, comes
    // up within them); each newly chained piece is compared with the one its place schedules.
    fl::Random::Seed(11);
    std::map<std::string, std::set<std::string>> seen;  // scheduled code -> codes shown instead
    for (int scene : track->listIndexScenesNormal) {
        // The scene and the place are static state left over from the previous round, so both are
        // set before the reset lays the street again.
        ModulesController::indexTypeTerrain = scene;
        ModulesController::indexRunTerrain = 0;
        track->ResetTerrain();
        const auto& codes = pool->listSceneTerrain[scene].listTerrain;
        // The pieces laid by the reset are not compared; counting starts with the first piece
        // chained after this one.
        const fl::GameObject* last = track->listShowTerrain.back().Get();
        for (int laps = 0; laps < 60;) {
            world.Tick(0.1);
            const fl::GameObject* chained = track->listShowTerrain.back().Get();
            // An unchanged last piece means this tick chained nothing. Only the last piece is
            // looked at, so if a larger step or a higher speed chained two in one tick, the first
            // of them would go unrecorded.
            if (chained == last) continue;
            last = chained;
            const int n = static_cast<int>(codes.size());
            // The running index already points at the next place, so the newest piece belongs to
            // the one before. Adding n keeps the result from going negative at the wrap: with n =
            // 8, index 0 gives 7 and index 3 gives 2.
            const int place = (track->runCodeTerrain + n - 1) % n;
            const std::string& code = chained->GetComponent<TerrainInformationHandler>()->codeTerrain;
            if (code != codes[place]) seen[codes[place]].insert(code);
            // A lap ends when the last place has been filled, whichever piece filled it. A scene
            // of 8 thus chains up to 480 pieces in its sixty laps.
            if (place == n - 1) ++laps;
        }
    }
    // The results are keyed by code, not by place or scene, so a piece used in several places
    // needs to be replaced only once among them.
    for (int scene : track->listIndexScenesNormal)
        for (auto& code : pool->listSceneTerrain[scene].listTerrain) {
            const auto* info = pool->FindTemplate(code)->GetComponent<TerrainInformationHandler>();
            const std::set<std::string> allowed(info->listTerrainRan.begin(), info->listTerrainRan.end());
            if (info->percentRan > 0 && !allowed.empty()) {
                EXPECT_FALSE(seen[code].empty()) << code << " was never replaced by a substitute";
            }
            for (auto& shown : seen[code]) EXPECT_TRUE(allowed.count(shown)) << shown << " stood in for " << code;
        }
}

// Loads each shipped piece file through the asset cache's typed loader and inspects the built
// templates themselves; no world objects are made from them.
TEST_F(TrackTest, EveryPieceHasItsRoadAndBothEdgeWalls) {
    for (const char* file : {"track/city.json", "track/railyard.json", "track/harbour.json", "track/bonusroad.json"}) {
        std::string error;
        auto set = fl::Assets::Load<PieceSet>(file, &error);
        // A failed load returns null and fills the error text, which is printed as the reason.
        ASSERT_TRUE(set) << error;
        EXPECT_GE(set->templates.size(), 6u);
        for (auto& piece : set->templates) {
            auto* info = piece->GetComponent<TerrainInformationHandler>();
            ASSERT_NE(info, nullptr);
            for (const char* part : {"Road", "EdgeLeft", "EdgeRight"}) {
                fl::GameObject* g = piece->FindChild(part);
                // Fatal, because the next line and the position check after the loop use the part
                // without testing it again.
                ASSERT_NE(g, nullptr) << info->codeTerrain << " has no " << part;
                EXPECT_NE(g->GetComponent<fl::BoxCollider>(), nullptr) << info->codeTerrain << " " << part;
            }
            // The absolute value leaves open which sign the left side has; only the distance of
            // 10.5 from the middle is fixed.
            EXPECT_NEAR(std::abs(piece->FindChild("EdgeLeft")->transform().localPosition().x), 10.5f, 1e-4);
        }
    }
}

// Clearing an obstacle (a continue, the hoverboard's crash) hides and stops the whole obstacle, so
// every part the runner can hit names its obstacle's root, not just itself.
TEST_F(TrackTest, EveryObstaclePartNamesItsObstacle) {
    for (const char* file : {"track/city.json", "track/railyard.json", "track/harbour.json", "track/bonusroad.json"}) {
        std::string error;
        auto set = fl::Assets::Load<PieceSet>(file, &error);
        ASSERT_TRUE(set) << error;
        for (auto& piece : set->templates) {
            const std::string code = piece->GetComponent<TerrainInformationHandler>()->codeTerrain;
            std::vector<BarrierInformationHolder*> holders;
            piece->GetComponentsInChildren(holders, true);
            for (const BarrierInformationHolder* h : holders) {
                // Parts marked this way are exempt from naming a root, so their reference is not
                // looked at.
                if (h->neverDestroy) continue;
                const fl::GameObject& part = h->gameObject();
                const fl::GameObject* obstacle = h->parentBarrier.Get();
                // Fatal, since the checks below read through the pointer. The message gives piece,
                // parent and part to locate the mark in the lane map.
                ASSERT_NE(obstacle, nullptr) << code << " " << part.parent()->name() << "/" << part.name();
                EXPECT_TRUE(obstacle->GetComponent<BarrierControllerScript>()) << code << " " << obstacle->name();
                // The root must be the direct parent. A part nested one level deeper would fail
                // here even if it named the right obstacle.
                EXPECT_EQ(obstacle, part.parent()) << code << " " << part.name();
            }
        }
    }
}

TEST(PieceSetTest, BadLaneMapsAreRefusedNamingThePiece) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The numeric cases sit at or just past the limits: a row length of 0 is refused because it
    // must be above 0, and an item chance of 101 because 100 is the highest allowed.
    const Case cases[] = {
        {R"({"pieces": [{"code": "A", "lanes": ["..", "..."]}]})", "A: row '..' needs 3 lanes"},
        {R"({"pieces": [{"code": "A", "lanes": ["..Z"]}]})", "unknown mark 'Z'"},
        {R"({"pieces": [{"lanes": ["..."]}]})", "needs a \"code\""},
        {R"({"pieces": 3})", "needs a \"pieces\" list"},
        {R"({"style": {"road": "red"}, "pieces": []})", "field 'road'"},
        // Fields of the wrong kind or out of range are refused by name, never thrown.
        {R"({"rowLength": "two", "pieces": []})", "t.json: rowLength: expected a number above 0"},
        {R"({"rowLength": 0, "pieces": []})", "t.json: rowLength: expected a number above 0"},
        {R"({"rowLength": -2, "pieces": []})", "t.json: rowLength: expected a number above 0"},
        {R"({"itemChance": "many", "pieces": []})", "t.json: itemChance: expected a whole number from 0 to 100"},
        {R"({"itemChance": 101, "pieces": []})", "t.json: itemChance: expected a whole number from 0 to 100"},
        {R"({"name": 7, "pieces": []})", "t.json: name: expected a string"},
        {R"({"style": {"buildingMin": "tall"}, "pieces": []})", "style: buildingMin: expected a number above 0"},
        {R"({"style": {"buildingMin": 30, "buildingMax": 10}, "pieces": []})", "buildingMin is above buildingMax"},
        {R"({"pieces": [{"code": "A", "lanes": ["..."], "supportMenu": "yes"}]})",
         "t.json: piece A: supportMenu: expected true or false"},
        {R"({"pieces": [{"code": "A", "lanes": ["..."], "tunnel": 1}]})", "piece A: tunnel: expected true or false"},
        {R"({"pieces": [{"code": "A", "lanes": ["..."], "listTerrainRan": 5}]})",
         "piece A: listTerrainRan: expected a list of piece codes"},
        {R"({"pieces": [{"code": "A", "lanes": ["..."], "listTerrainRan": ["B", 2]}]})",
         "piece A: listTerrainRan: expected a list of piece codes"},
        {R"({"pieces": [{"code": "A", "lanes": ["..."], "percentRan": 150}]})",
         "piece A: percentRan: expected a whole number from 0 to 100"},
        {R"({"pieces": [{"code": "A", "lanes": ["..."], "chances": {"c": "half"}}]})",
         "piece A: chances: c: expected a whole number from 0 to 100"},
        {R"({"pieces": [{"code": "A", "lanes": ["..."], "chances": {"coin": 50}}]})",
         "piece A: chances: 'coin' is not one lane mark"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy the
        // search in a later one.
        std::string error;
        EXPECT_EQ(PieceSetBuilder::Build("t.json", c.json, error), nullptr);
        // The expected text may stand anywhere in the message, so some cases leave out the file
        // name and others include it to pin the full path to the field.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The map is centred on the piece, with its first row farthest ahead. Eight rows of length 2 run
// from z 8 down to -8, and each run of one mark in a lane becomes a single obstacle placed at the
// middle of its rows.
TEST(PieceSetTest, LaneMapRunsBecomeObstaclesOfTheirLength) {
    fl::World world;
    RegisterGameComponents();
    std::string error;
    auto set = PieceSetBuilder::Build("t.json", R"({"rowLength": 2, "pieces": [{"code": "A", "lanes": [
        "T..", "T..", "T..", "/..", "/..", ".c.", ".c.", "..j"]}]})", error);
    ASSERT_TRUE(set) << error;
    auto& piece = *set->templates.front();
    // 8 rows x 2 = 16.
    EXPECT_FLOAT_EQ(piece.GetComponent<TerrainInformationHandler>()->lengthTerrain, 16);
    fl::GameObject* train = piece.FindChild("Contents/Train");
    ASSERT_NE(train, nullptr);
    // Three rows of T x 2 = 6, as one train and not three.
    EXPECT_FLOAT_EQ(train->GetComponent<BarrierControllerScript>()->lengthBarrier, 6);
    EXPECT_FLOAT_EQ(train->transform().localPosition().z, 5) << "rows 0-2 of 8 span z 8..2";
    // The first character of a row is the lane at x -5.
    EXPECT_FLOAT_EQ(train->transform().localPosition().x, -5);
    fl::GameObject* ramp = piece.FindChild("Contents/Ramp");
    ASSERT_NE(ramp, nullptr);
    // The ramp's rows 3 and 4 span z 2 to -2, so its middle is 0.
    EXPECT_FLOAT_EQ(ramp->transform().localPosition().z, 0);
    // The two c marks follow each other in the middle lane, so they share one group under Coins.
    EXPECT_EQ(piece.FindChild("Coins")->children().front()->children().size(), 2u) << "two coins in one row";
}
