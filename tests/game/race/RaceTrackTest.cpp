// A race's track: from the first scene's first piece whatever the last run left, and the pieces
// chosen by the race's seed, not by how the runner plays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/core/ModulesController.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/track/TerrainController.h"
#include "game/track/TerrainInformationHandler.h"
#include "tests/support/ShippedGame.h"

namespace game {
namespace {

using MC = ModulesController;
using test::ShippedGame;

struct RaceRun {
    std::vector<std::string> pieces;  // the codes of the pieces chained, in order, in the first scene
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
    auto record = [&] {
        if (track->indexScenesNow != run.firstScene || track->listShowTerrain.empty()) return;
        const fl::GameObject* back = track->listShowTerrain.back().Get();
        if (!back || back == last) return;
        last = back;
        if (const auto* info = back->GetComponent<TerrainInformationHandler>())
            run.pieces.push_back(info->codeTerrain);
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

    // Another seed chooses another track.
    const RaceRun c = PlayRace(99u, 11, 40);
    const size_t m = std::min({a.pieces.size(), c.pieces.size()});
    EXPECT_NE(std::vector<std::string>(a.pieces.begin(), a.pieces.begin() + m),
              std::vector<std::string>(c.pieces.begin(), c.pieces.begin() + m));
}

}  // namespace
}  // namespace game
