// A race's track: from the first scene's first piece whatever the last run left, and the pieces
// chosen by the race's seed, not by how the runner plays.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/core/ModulesController.h"
#include "game/items/HighItemsControllerManager.h"
#include "game/items/ItemInformationHolder.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/track/BarrierControllerScript.h"
#include "game/track/TerrainController.h"
#include "game/track/TerrainInformationHandler.h"
#include "tests/support/ShippedGame.h"

namespace game {
namespace {

using MC = ModulesController;
using test::ShippedGame;

// Where something stands across the track, in half lanes: -2, 0 and 2 for the three lanes, odd for
// the halfway places of a sky line.
long Lane(const fl::GameObject& object) {
    return std::lround(object.transform().position().x / (HighItemsControllerManager::kLaneWidth / 2));
}

bool FromTheSky(const fl::GameObject& object) {
    const HighItemsControllerManager* sky = HighItemsControllerManager::Main();
    if (!sky) return false;
    for (const auto* list : {&sky->listCoins, &sky->listItems})
        for (const auto& ref : *list)
            if (ref.Get() == &object) return true;
    return false;
}

// What a piece carries once its reset has rolled everything on it: each obstacle shown (its kind
// and lane) and each coin and item shown (its kind and lane), in the piece's own order.
std::string Contents(const fl::GameObject& piece) {
    std::string out;
    std::vector<BarrierControllerScript*> barriers;
    piece.GetComponentsInChildren(barriers, true);
    for (const auto* b : barriers)
        if (b->startNow && b->gameObject().activeInHierarchy())
            out += b->gameObject().name() + "@" + std::to_string(Lane(b->gameObject())) + " ";
    std::vector<ItemInformationHolder*> items;
    piece.GetComponentsInChildren(items, true);
    for (const auto* i : items)
        if (i->startNow && i->gameObject().activeInHierarchy() && !FromTheSky(i->gameObject()))
            out += "item" + std::to_string(static_cast<int>(i->typeItem)) + "@" +
                   std::to_string(Lane(i->gameObject())) + " ";
    return out;
}

bool Flying() { return MC::useRocket || MC::useCable; }

struct RaceRun {
    std::vector<std::string> pieces;  // the codes of the pieces chained, in order, in the first scene
    // What each of them carries; "" for a piece rolled while the runner flew, which hides the
    // ground's pick-ups and its low obstacles from a runner who cannot meet them.
    std::vector<std::string> contents;
    std::vector<long> heights;        // the runner's height (tenths) every half second
    int firstScene = -1;
};

// One bot run of a race on `raceSeed`, the game's own random draws seeded with `gameSeed`, from a
// returning player whose last run ended deep in another scene.
// With `nudge` a finger makes the runner jump once, eight seconds in, where the bot would not.
RaceRun PlayRace(std::uint32_t raceSeed, std::uint64_t gameSeed, double seconds, bool nudge = false) {
    ShippedGame game;
    game.options.autopilot = true;
    game.Store([] {
        MC::bonusFirst = 1;
        MC::indexTypeTerrain = 1;
        MC::indexRunTerrain = 7;
        MC::pointRunTerrain = 420;
        ModulesControllerSave::SaveBonusWinFirst();
        ModulesControllerSave::UpdateIndexRunTerrain({1, 7, 420, 0}, "");
    });
    RaceRun run;
    if (!game.Launch()) return run;
    fl::Random::Seed(gameSeed);
    TerrainController* track = TerrainController::Main();
    if (!track) {
        ADD_FAILURE() << "no track";
        return run;
    }
    track->StartFreshWithSeed(raceSeed);
    MC::autoTapPlay = true;
    game.Page()->ResetGame();
    MC::startViewOnline = true;
    run.firstScene = track->indexScenesNow;
    const fl::GameObject* last = nullptr;
    const TerrainInformationHandler* rolling = nullptr;  // the piece chained last, until it has rolled
    bool flewWhileRolling = false;
    auto record = [&] {
        if (rolling) {
            flewWhileRolling = flewWhileRolling || Flying();
            if (!rolling->startReset) {
                run.contents.push_back(flewWhileRolling ? "" : Contents(rolling->gameObject()));
                rolling = nullptr;
            }
        }
        if (track->indexScenesNow != run.firstScene || track->listShowTerrain.empty()) return;
        const fl::GameObject* back = track->listShowTerrain.back().Get();
        if (!back || back == last) return;
        last = back;
        if (const auto* info = back->GetComponent<TerrainInformationHandler>()) {
            run.pieces.push_back(info->codeTerrain);
            if (rolling) run.contents.push_back("");  // chained again before it had rolled: not compared
            rolling = info;
            flewWhileRolling = Flying();
            if (!rolling->startReset) {
                run.contents.push_back(flewWhileRolling ? "" : Contents(rolling->gameObject()));
                rolling = nullptr;
            }
        }
    };
    record();
    double sampled = 0;
    bool nudged = false;
    for (double t = 0; t < seconds && MC::statusGame != StatusGame::over; t += ShippedGame::kFrame) {
        game.Frame();
        record();
        if (nudge && !nudged && t > 8 && MC::statusGame == StatusGame::play && game.Hero()->doneJumpHero) {
            nudged = true;
            game.Swipe({240, 300}, {240, 460});  // a jump the bot did not ask for
        }
        if (t - sampled >= 0.5) {
            sampled = t;
            if (const HeroControllerScript* hero = game.Hero())
                run.heights.push_back(std::lround(hero->transform().position().y * 10));
        }
    }
    game.Stop();
    return run;
}

TEST(RaceTrackTest, TwoDifferentBotRunsOnOneSeedMeetTheSamePiecesFromTheFirstOne) {
    const RaceRun a = PlayRace(2837461923u, 11, 40);
    const RaceRun b = PlayRace(2837461923u, 12345, 40, true);
    EXPECT_EQ(a.firstScene, 0) << "a race starts at the first scene, whatever the last run left";
    EXPECT_EQ(b.firstScene, 0);
    ASSERT_GE(a.pieces.size(), 8u) << "the bot ran past the first pieces";
    ASSERT_GE(b.pieces.size(), 8u);
    EXPECT_NE(a.heights, b.heights) << "the two runs are played differently";
    const size_t n = std::min(a.pieces.size(), b.pieces.size());
    EXPECT_EQ(std::vector<std::string>(a.pieces.begin(), a.pieces.begin() + n),
              std::vector<std::string>(b.pieces.begin(), b.pieces.begin() + n));

    // And the same things on them: the obstacles' kinds and lanes, the coin lines, the power-ups.
    size_t compared = 0;
    bool anyObstacle = false;
    for (size_t i = 0; i < n && i < a.contents.size() && i < b.contents.size(); ++i) {
        if (a.contents[i].empty() || b.contents[i].empty()) continue;
        ++compared;
        anyObstacle = anyObstacle || a.contents[i].find("Barrier@") != std::string::npos ||
                      a.contents[i].find("Train@") != std::string::npos;
        EXPECT_EQ(a.contents[i], b.contents[i]) << "piece " << i << " (" << a.pieces[i] << ")";
    }
    EXPECT_GE(compared, 8u) << "the pieces compared";
    EXPECT_TRUE(anyObstacle) << "the pieces compared carried obstacles";

    // Another seed chooses another track.
    const RaceRun c = PlayRace(100u, 11, 40);
    const size_t m = std::min({a.pieces.size(), c.pieces.size()});
    EXPECT_NE(std::vector<std::string>(a.pieces.begin(), a.pieces.begin() + m),
              std::vector<std::string>(c.pieces.begin(), c.pieces.begin() + m));
    EXPECT_NE(std::vector<std::string>(a.contents.begin(), a.contents.begin() + std::min(m, a.contents.size())),
              std::vector<std::string>(c.contents.begin(), c.contents.begin() + std::min(m, c.contents.size())));
}

// The sky line of a flight on a race's track, by where each coin and item stands along the track
// (in whole units) and its lane.
std::map<long, std::string> FlyInRace(std::uint32_t raceSeed, std::uint64_t gameSeed, double takeOffAfter) {
    std::map<long, std::string> sky;
    ShippedGame game;
    game.options.autopilot = true;
    if (!game.Launch()) return sky;
    fl::Random::Seed(gameSeed);
    TerrainController* track = TerrainController::Main();
    HighItemsControllerManager* spawner = HighItemsControllerManager::Main();
    if (!track || !spawner) {
        ADD_FAILURE() << "no track or no sky spawner";
        return sky;
    }
    track->StartFreshWithSeed(raceSeed);
    MC::autoTapPlay = true;
    game.Page()->ResetGame();
    MC::startViewOnline = true;
    bool tookOff = false;
    for (double t = 0; t < takeOffAfter + 10 && MC::statusGame != StatusGame::over; t += ShippedGame::kFrame) {
        game.Frame();
        if (!tookOff && t >= takeOffAfter && MC::statusGame == StatusGame::play && game.Hero()) {
            tookOff = true;
            game.Hero()->RunFunctionItem(TypeItems::jetpack, game.Hero()->transform().position().x, false);
        }
        for (const auto* list : {&spawner->listCoins, &spawner->listItems})
            for (const auto& ref : *list) {
                const fl::GameObject* object = ref.Get();
                const auto* holder = object ? object->GetComponent<ItemInformationHolder>() : nullptr;
                if (!holder || !holder->startNow || !object->activeInHierarchy()) continue;
                const std::optional<double> along = track->RaceDistanceAt(object->transform().position().z);
                if (!along) continue;
                sky.emplace(std::lround(*along), "item" + std::to_string(static_cast<int>(holder->typeItem)) +
                                                     "@" + std::to_string(Lane(*object)));
            }
    }
    EXPECT_TRUE(tookOff) << "the runner never took off";
    game.Stop();
    return sky;
}

TEST(RaceTrackTest, TwoFlightsBegunAtDifferentPlacesMeetTheSameSkyLineWhereTheyOverlap) {
    const std::map<long, std::string> early = FlyInRace(2837461923u, 11, 6);
    const std::map<long, std::string> late = FlyInRace(2837461923u, 12345, 8);
    size_t shared = 0;
    for (const auto& [along, what] : late) {
        auto it = early.find(along);
        if (it == early.end()) continue;
        ++shared;
        EXPECT_EQ(it->second, what) << along << " units along the track";
    }
    EXPECT_GE(shared, 10u) << "the two flights overlapped: " << early.size() << " and " << late.size()
                           << " pick-ups in the sky";
}

}  // namespace
}  // namespace game
