// The balloon ride and the bonus road met by the autopilot in the shipped game, headless and seeded.
// Both are rare on the shipped track (their pieces come once a lap, each on a roll), so these runs
// use a copy of the shipped content whose scene lists put those pieces first and whose rolls always
// show them; nothing else of the content changes. The bot takes the bonus road, then a balloon,
// landing back in play after each; the registry's resume point names the scene the balloon brought;
// and a run with two balloon rides visits all three normal scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/Assets.h"
#include "game/autopilot/Autopilot.h"
#include "game/core/RegistrySnapshot.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/track/TerrainController.h"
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

// The shipped content with the scene lists `lists` (scene index -> piece codes) and every balloon
// and bonus road shown whenever its piece is chained.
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
            for (const char* mark : {"A", "R"})
                if (piece.contains("chances") && piece["chances"].contains(mark)) piece["chances"][mark] = 100;
        Write(entry.path(), set);
    }
    Json loading = Read(copy / "scenes" / "Loading.json");
    for (auto& object : loading["objects"])
        for (auto& c : object.value("components", Json::array()))
            if (c["type"] == "CreatePoolTerrainsController")
                for (auto& [scene, codes] : lists) c["listSceneTerrain"][scene]["listTerrain"] = codes;
    Write(copy / "scenes" / "Loading.json", loading);
    return copy;
}

struct SequencesE2ETest : ShippedGameTest {
    fs::path content;
    TerrainController* track = nullptr;
    int balloons = 0, bonusRoads = 0, backInPlay = 0;
    std::set<int> scenes;
    int balloonsThisRun = 0;
    std::set<int> scenesThisRun;  // in the run under way
    std::vector<int> storedScenes;  // the registry's resume scene at each game over

    void TearDown() override { fl::Assets::SetContentDir(fl::Assets::DefaultContentDir()); }

    void Play(const std::map<int, std::vector<std::string>>& lists, uint64_t seed, double seconds,
              const std::function<bool()>& done) {
        content = ContentWith(game.dir.path, lists);
        fl::Assets::SetContentDir(content);
        // No head start in stock: the bot would fly over the pieces it is here to meet.
        game.Store([] {
            MC::totalHeadStart = 0;
            ModulesControllerSave::SaveHeadStart();
        });
        ASSERT_TRUE(game.Launch());
        // The bot takes over at the menu, as --autopilot would from the first frame on.
        game.world->AddSystem(std::make_unique<Autopilot>());
        fl::Random::Seed(seed);
        track = game.world->FindObjectOfType<TerrainController>();
        ASSERT_NE(track, nullptr);
        StatusGame last = MC::statusGame;
        bool wasBonus = false, away = false;
        game.afterFrame = [&] {
            const StatusGame now = MC::statusGame;
            if (now == StatusGame::start && last != StatusGame::start) balloonsThisRun = 0, scenesThisRun.clear();
            if (now == StatusGame::flyScene && last != StatusGame::flyScene) ++balloons, ++balloonsThisRun, away = true;
            if (MC::useBonus && !wasBonus) ++bonusRoads, away = true;
            if (away && now == StatusGame::play && !MC::useBonus) ++backInPlay, away = false;
            if (now == StatusGame::over && last != StatusGame::over) storedScenes.clear();
            if (last == StatusGame::over && now != StatusGame::over)
                storedScenes.push_back(RegistrySnapshot()["indexTypeTerrain"].get<int>());
            const auto& normal = track->listIndexScenesNormal;
            if (now == StatusGame::play && std::find(normal.begin(), normal.end(), track->indexScenesNow) != normal.end())
                scenes.insert(track->indexScenesNow), scenesThisRun.insert(track->indexScenesNow);
            last = now;
            wasBonus = MC::useBonus;
        };
        game.RunUntil(done, seconds);
        game.afterFrame = nullptr;
    }
};

TEST_F(SequencesE2ETest, TheBotTakesTheBonusRoadAndABalloonAndLandsBackInPlayEachTime) {
    // The city with its bonus-road and balloon pieces at every other place: the bonus road brings the
    // runner back to the city, where a balloon comes next.
    std::vector<std::string> city;
    for (int i = 0; i < 4; ++i) city.insert(city.end(), {"C00", "C15", "C00", "C14"});
    Play({{0, city}}, 7, 150, [&] { return balloons >= 1 && bonusRoads >= 1 && backInPlay >= 2 && MC::statusGame == StatusGame::over; });
    EXPECT_GE(bonusRoads, 1) << "the bot met the bonus road";
    EXPECT_GE(balloons, 1) << "the bot met a balloon";
    EXPECT_GE(backInPlay, 2) << "and came back to the run after each";
    EXPECT_GE(scenes.size(), 2u) << "the balloon brought another scene";
    game.Run(8);  // the run's end is stored
    ASSERT_FALSE(storedScenes.empty());
    EXPECT_NE(storedScenes.back(), 0) << "the registry's resume point names the scene the balloon brought";
}

TEST_F(SequencesE2ETest, ARunWithTwoSceneChangesVisitsAllThreeNormalScenes) {
    // Every other piece of each normal scene carries a balloon.
    std::vector<std::string> city, yard, harbour;
    for (int i = 0; i < 7; ++i) {
        city.insert(city.end(), {"C00", "C14"});
        yard.insert(yard.end(), {"Y00", "Y14"});
        harbour.insert(harbour.end(), {"H00", "H05"});
    }
    Play({{0, city}, {1, yard}, {3, harbour}}, 7, 150,
         [&] { return balloonsThisRun >= 2 && MC::statusGame == StatusGame::play; });
    ASSERT_GE(balloonsThisRun, 2) << "two balloon rides in one run";
    EXPECT_EQ(scenesThisRun, (std::set<int>{0, 1, 3})) << "the city, the rail yard and the harbour";
}

}  // namespace
}  // namespace game::test
