// The balloon ride and the bonus road met by the autopilot in the shipped game, headless and seeded,
// from a returning player's data: on the shipped content the bot takes a bonus road and a balloon
// in its first run and comes back to the run after each, and the resume point the run leaves in the
// registry names the scene it ended on. Two balloon rides in one run are rare on the shipped track,
// so the run with two scene changes is played on a copy of the shipped content that puts each
// normal scene's balloon piece at every other place and always shows the balloon; nothing else of
// the content changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "game/autopilot/Autopilot.h"
#include "game/core/RegistrySnapshot.h"
#include "game/track/TerrainController.h"
#include "engine/time/Time.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using MC = ModulesController;
using Json = nlohmann::json;

Json Read(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}
void Write(const fs::path& p, const Json& j) { std::ofstream(p) << j.dump(1); }

// The shipped content with the scene lists `lists` (scene number -> piece codes) and every balloon
// shown whenever its piece is chained.
fs::path ContentWith(const fs::path& dir, const std::map<int, std::vector<std::string>>& lists) {
    const fs::path shipped = fl::Assets::DefaultContentDir();
    const fs::path copy = dir / "content";
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(shipped)) {
        const auto name = entry.path().filename();
        if (name == "track" || name == "scenes")
            fs::copy(entry.path(), copy / name, fs::copy_options::recursive);
        else
            fs::create_directory_symlink(fs::absolute(entry.path()), copy / name);
    }
    for (const auto& entry : fs::directory_iterator(copy / "track")) {
        Json set = Read(entry.path());
        for (auto& piece : set["pieces"])
            if (piece.contains("chances") && piece["chances"].contains("A")) piece["chances"]["A"] = 100;
        Write(entry.path(), set);
    }
    Json loading = Read(copy / "scenes" / "Loading.json");
    int changed = 0;
    for (auto& object : loading["objects"]) {
        if (!object.contains("components")) continue;
        for (auto& c : object["components"])
            if (c["type"] == "CreatePoolTerrainsController") {
                for (auto& [scene, codes] : lists) c["listSceneTerrain"][scene]["listTerrain"] = codes;
                ++changed;
            }
    }
    EXPECT_EQ(changed, 1) << "the loading scene's pool takes the scene lists";
    Write(copy / "scenes" / "Loading.json", loading);
    return copy;
}

// What the bot's first run met, frame by frame.
struct RunWatch {
    int balloons = 0, bonusRoads = 0;
    int backInPlay = 0;   // rides after which the runner was on the street again, in play
    int landingsHit = 0;  // rides whose landing was followed within a second by the run's end
    std::vector<int> scenes;  // the normal scenes streamed while in play, in order
    int storedScene = -1;     // the registry's resume scene once the run has ended
    bool ended = false;
};

struct SequencesE2ETest : ShippedGameTest {
    TerrainController* track = nullptr;
    RunWatch run;

    void TearDown() override { fl::Assets::SetContentDir(fl::Assets::DefaultContentDir()); }

    // The returning player's game with the bot playing from the menu on, seeded, until `done` or
    // `seconds` of game time; `run` follows the bot's first run.
    void Play(uint64_t seed, double seconds, const std::function<bool()>& done) {
        ASSERT_TRUE(game.Launch());
        // The bot takes over at the menu, as --autopilot's does once the menu is up.
        game.world->AddSystem(std::make_unique<Autopilot>());
        fl::Random::Seed(seed);
        track = game.world->FindObjectOfType<TerrainController>();
        ASSERT_NE(track, nullptr);
        StatusGame last = MC::statusGame;
        bool wasBonus = false, away = false, started = false;
        double landedAt = -1;
        game.afterFrame = [&] {
            const StatusGame now = MC::statusGame;
            if (now == StatusGame::start) started = true;
            if (!started) return;
            if (!run.ended) {
                if (now == StatusGame::flyScene && last != StatusGame::flyScene) ++run.balloons, away = true;
                if (MC::useBonus && !wasBonus) ++run.bonusRoads, away = true;
                const HeroControllerScript* hero = game.Hero();
                const bool onStreet = hero && !hero->checkFalling && !hero->mesStartJump &&
                                      std::abs(hero->transform().position().y) < 0.3f;
                if (away && now == StatusGame::play && !MC::useBonus && onStreet) {
                    ++run.backInPlay;
                    away = false;
                    landedAt = fl::Time::time();
                }
                const auto& normal = track->listIndexScenesNormal;
                const bool isNormal =
                    std::find(normal.begin(), normal.end(), track->indexScenesNow) != normal.end();
                if (now == StatusGame::play && isNormal &&
                    (run.scenes.empty() || run.scenes.back() != track->indexScenesNow))
                    run.scenes.push_back(track->indexScenesNow);
                if (now == StatusGame::over) {
                    run.ended = true;
                    if (landedAt >= 0 && fl::Time::time() - landedAt < 1.0) ++run.landingsHit;
                }
            } else if (last == StatusGame::over && now != StatusGame::over && run.storedScene < 0) {
                run.storedScene = RegistrySnapshot()["indexTypeTerrain"].get<int>();
            }
            last = now;
            wasBonus = MC::useBonus;
        };
        game.RunUntil(done, seconds);
        game.afterFrame = nullptr;
    }
};

TEST_F(SequencesE2ETest, OnTheShippedTrackTheBotTakesTheBonusRoadAndABalloonAndComesBackToTheRunEachTime) {
    // A seed whose first run meets the bonus road and a balloon and lives past both (a change to the
    // shipped track or to the bot may move them; a few seeds tried in this test find another).
    Play(8, 240, [&] { return run.storedScene >= 0; });
    ASSERT_TRUE(run.ended) << "the first run is still going";
    EXPECT_GE(run.bonusRoads, 1) << "the bot took a bonus road";
    EXPECT_GE(run.balloons, 1) << "the bot took a balloon";
    EXPECT_EQ(run.backInPlay, run.balloons + run.bonusRoads) << "and came back to the street in play after each";
    EXPECT_EQ(run.landingsHit, 0) << "no landing ran straight into something";
    ASSERT_GE(run.scenes.size(), 2u) << "the balloon brought another scene";
    EXPECT_NE(run.scenes[1], run.scenes[0]);
    EXPECT_EQ(run.storedScene, run.scenes.back()) << "the registry's resume point names the scene the run ended on";
    EXPECT_NE(run.storedScene, run.scenes.front()) << "not the one it started on";
}

TEST_F(SequencesE2ETest, ARunWithTwoSceneChangesVisitsAllThreeNormalScenes) {
    // Every other piece of each normal scene carries a balloon that always shows.
    std::vector<std::string> city, yard, harbour;
    for (int i = 0; i < 7; ++i) {
        city.insert(city.end(), {"C00", "C14"});
        yard.insert(yard.end(), {"Y00", "Y14"});
        harbour.insert(harbour.end(), {"H00", "H05"});
    }
    fl::Assets::SetContentDir(ContentWith(game.dir.path, {{0, city}, {1, yard}, {3, harbour}}));
    Play(7, 150, [&] { return run.ended || (run.balloons >= 2 && run.backInPlay >= 2); });
    ASSERT_GE(run.balloons, 2) << "two balloon rides in one run";
    EXPECT_EQ(run.backInPlay, run.balloons);
    EXPECT_EQ(std::set<int>(run.scenes.begin(), run.scenes.end()), (std::set<int>{0, 1, 3}))
        << "the city, the rail yard and the harbour";
    EXPECT_EQ(run.scenes.size(), 3u) << "each once, one after the other";
}

}  // namespace
}  // namespace game::test
