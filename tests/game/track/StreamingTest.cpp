// The track controller: chaining, dropping, looping, substitutes, snapshots, the bonus road, speed
// steps, score, and the game-over slide, on a real pool built from small piece templates.
#include "TrackFixture.h"
#include "engine/core/Random.h"
#include "game/persistence/ModulesControllerSave.h"
#include "game/track/CreatePoolTerrainsController.h"
#include "game/track/TerrainController.h"

using namespace game;
using trackfixture::TrackTest;
using MC = ModulesController;

namespace {

// Builds a template whose length decides where its neighbours are placed. `ran` lists the codes
// that may stand in for it and percentRan is the chance in percent, so the defaults give a piece
// that is never replaced.
std::shared_ptr<fl::GameObject> Piece(const std::string& code, float length,
                                      std::vector<std::string> ran = {}, int percentRan = 0,
                                      bool supportMenu = true) {
    auto g = std::make_shared<fl::GameObject>("piece-" + code);
    auto* info = g->AddComponent<TerrainInformationHandler>();
    info->codeTerrain = code;
    info->lengthTerrain = length;
    info->listTerrainRan = std::move(ran);
    info->percentRan = percentRan;
    info->supportMenu = supportMenu;
    return g;
}

// Holds a real pool and track controller in the fixture's world. Both pointers are null until
// Build runs, and they belong to objects of that world, so they end when those objects are
// destroyed.
struct StreamingTest : TrackTest {
    CreatePoolTerrainsController* pool = nullptr;
    TerrainController* track = nullptr;

    // Runs the pool to completion before the track controller exists, because the track takes its
    // pieces from the built instances. The scene numbers in `normal` and `bonus` are indexes into
    // `scenes`.
    void Build(std::vector<std::shared_ptr<fl::GameObject>> templates, std::vector<ListCodeTerrain> scenes,
               std::vector<int> normal = {0}, std::vector<int> bonus = {}) {
        pool = world.CreateGameObject("pool")->AddComponent<CreatePoolTerrainsController>();
        pool->listTypeTerrain.assign(templates.begin(), templates.end());
        pool->listSceneTerrain = std::move(scenes);
        pool->CallStart();
        while (!pool->complete()) world.Tick(0.02);
        // Set before the tick below, so the pool is already in the registry when the track
        // controller starts.
        MC::poolTerrains = pool;
        track = world.CreateGameObject("camera")->AddComponent<TerrainController>();
        track->listIndexScenesNormal = std::move(normal);
        track->listIndexScenesBonus = std::move(bonus);
        // A step of zero seconds lets the component start without moving the track or adding to
        // any timer.
        world.Tick(0.0);  // Start
    }
    std::vector<std::string> ShownCodes() const {
        std::vector<std::string> codes;
        for (auto& p : track->listShowTerrain)
            codes.push_back(p->GetComponent<TerrainInformationHandler>()->codeTerrain);
        return codes;
    }
    // Position of the oldest shown piece's centre. It needs at least one shown piece, since
    // front() on an empty list is undefined.
    float FirstZ() const { return track->listShowTerrain.front()->transform().position().z; }
};

}  // namespace

TEST_F(StreamingTest, FourPiecesChainEndToEndAndTheFirstDropsOncePassed) {
    Build({Piece("A", 10), Piece("B", 20)}, {ListCodeTerrain({"A", "B", "A", "B", "A"})});
    track->ResetTerrain();
    ASSERT_EQ(ShownCodes(), (std::vector<std::string>{"A", "B", "A", "B"}));
    const auto& shown = track->listShowTerrain;
    // Neighbouring centres lie half of each length apart: 5 + 10 puts B at 15, and 10 + 5 more
    // puts the next A at 30.
    EXPECT_FLOAT_EQ(shown[1]->transform().position().z, 15.0f);
    EXPECT_FLOAT_EQ(shown[2]->transform().position().z, 30.0f);
    // Moving the first piece by hand to just inside and just past the drop line.
    auto moveAll = [&](float dz) {
        for (auto& p : shown) p->transform().Translate({0, 0, dz});
    };
    track->numEditSpeed = 0;   // no own motion: the test moves the pieces
    moveAll(-20.0f + 0.001f);  // first centre at -19.999: half length 5 + 15 = 20 not reached
    world.Tick(0.02);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(ShownCodes().front(), "A");
    // The first centre is now at -20.001, just past the line, so a single tick both drops it and
    // chains the scene's fifth piece.
    moveAll(-0.002f);
    world.Tick(0.02);
    EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"B", "A", "B", "A"}))
        << "dropped and the fifth chained";
}

TEST_F(StreamingTest, SceneLoopsAndTheTutorialRepeatsItsFirstFour) {
    Build({Piece("A", 10), Piece("B", 10), Piece("C", 10), Piece("D", 10), Piece("E", 10), Piece("F", 10)},
          {ListCodeTerrain({"A", "B", "C", "D", "E", "F"})});
    // Starting at index 4 leaves just E and F before the end of the six codes, so the other two
    // places must come from the start of the scene.
    MC::indexRunTerrain = 4;
    track->ResetTerrain();
    EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"E", "F", "A", "B"}))
        << "after the last comes the first";

    // In the tutorial the sequence wraps after four codes instead of six. From index 2 it runs C,
    // D and then A, so E and F do not appear even after two more pieces are added.
    MC::gameGuide = "YES";
    MC::indexRunTerrain = 2;
    track->ResetTerrain();
    track->AddNewTerrain(false);
    track->AddNewTerrain(false);
    EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"C", "D", "A", "B", "C", "D"}));
    const float before = MC::scorePlayer;
    world.Tick(0.1);
    EXPECT_EQ(MC::scorePlayer, before) << "the tutorial scores nothing";
    EXPECT_EQ(track->GetPointRunTerrain()[1], 0.0f) << "index taken modulo four in the tutorial";
}

// The chances 0 and 100 make the outcome certain whatever the random draws, so this test needs no
// seed.
TEST_F(StreamingTest, SubstitutesFollowTheirChance) {
    // B may stand in for A; the instance of B sits beyond the next four positions.
    for (int chance : {0, 100}) {
        Build({Piece("A", 10, {"B"}, chance), Piece("X", 10), Piece("B", 10)},
              {ListCodeTerrain({"A", "X", "X", "X", "X", "B"})});
        MC::indexRunTerrain = 0;
        track->ResetTerrain();
        EXPECT_EQ(ShownCodes().front(), chance == 0 ? "A" : "B") << "percentRan " << chance;
        // The world outlives each round of the loop. Both objects are removed so that the next
        // Build starts with one pool and one track controller, and pool and track must not be used
        // until then.
        world.DestroyImmediate(&pool->gameObject());
        world.DestroyImmediate(&track->gameObject());
    }
}

// The chance runs linearly from percentRan at speedGameStart to percentRanTop at maxSpeedGame, and
// is held at those ends outside the range. With 0 and 100, the middle speed gives 50, a speed
// above the top still 100 and one below the start still 0.
TEST_F(StreamingTest, DenserSubstitutesComeMoreOftenAsTheSpeedClimbs) {
    // A never stands aside at the start speed and always at the top speed; half way it is even.
    Build({Piece("A", 10, {"B"}, 0), Piece("X", 10), Piece("B", 10)},
          {ListCodeTerrain({"A", "X", "X", "X", "X", "B"})});
    auto& info = *pool->listUseTerrain[0].listTerrain[0]->GetComponent<TerrainInformationHandler>();
    // Set on the built instance, since Piece leaves this field alone and the pool has already made
    // its copies.
    info.percentRanTop = 100;
    const float start = track->speedGameStart, top = MC::maxSpeedGame;
    struct Case {
        float speed;
        int chance;
    };
    for (const Case c : {Case{start, 0}, Case{(start + top) / 2, 50}, Case{top, 100}, Case{top + 1, 100},
                         Case{start - 0.5f, 0}}) {
        MC::speedGame = c.speed;
        EXPECT_EQ(track->SubstituteChance(info), c.chance) << "at speed " << c.speed;
    }
    MC::speedGame = top;
    MC::indexRunTerrain = 0;
    track->ResetTerrain();
    EXPECT_EQ(ShownCodes().front(), "B") << "at the top speed the substitute stands in";
    MC::speedGame = start;
    track->ResetTerrain();
    EXPECT_EQ(ShownCodes().front(), "A") << "at the start it does not";
}

TEST_F(StreamingTest, SnapshotReplaysTheSamePiecesAtTheSamePlaces) {
    Build({Piece("A", 10, {"B"}, 50), Piece("X", 10, {"Y"}, 50), Piece("B", 10), Piece("Y", 10)},
          {ListCodeTerrain({"A", "X", "A", "X", "A", "X", "B", "Y", "B", "Y"})});
    // A fixed seed makes the draws repeatable, as both A and X have an even chance of being
    // replaced.
    fl::Random::Seed(3);
    track->ResetTerrain();
    for (int i = 0; i < 3; ++i) track->AddNewTerrain(false);
    // Seven pieces of length 10 have centres from 0 to 60. Shifting by -37.5 and removing three by
    // hand leaves the fourth in front, at 30 - 37.5 = -7.5. No tick runs here, so the track drops
    // nothing itself.
    for (auto& p : track->listShowTerrain) p->transform().Translate({0, 0, -37.5f});
    track->listShowTerrain.erase(track->listShowTerrain.begin(), track->listShowTerrain.begin() + 3);
    const std::vector<std::string> before = ShownCodes();
    const float z = FirstZ();
    // Stores the place and the codes together: the place restores FirstZ, while the codes fix
    // which substitutes had been drawn.
    ModulesControllerSave::UpdateIndexRunTerrain(track->GetPointRunTerrain(), track->listCodeTerrain);

    fl::Random::Seed(99);  // different draws: only the stored codes can bring the pieces back
    track->ResetTerrain();
    EXPECT_EQ(ShownCodes(), before);
    EXPECT_NEAR(FirstZ(), z, 0.001f);
}

// Follows the bonus road through its phases: standing still, speeding up backward, then driving
// forward at the speed held before. The bonus scene has seven pieces of length 10, long enough for
// the whole ramp to finish before the road turns.
TEST_F(StreamingTest, BonusRoadRunsBackwardThenForwardAndEnds) {
    Build(
        {Piece("N", 10), Piece("R1", 10), Piece("R2", 10), Piece("R3", 10), Piece("R4", 10), Piece("R5", 10)},
        {ListCodeTerrain({"N", "N", "N", "N"}), ListCodeTerrain({"R1", "R2", "R3", "R4", "R5", "R1", "R2"})},
        {0}, {1});
    MC::statusGame = StatusGame::bonusEffect;
    MC::useBonus = true;
    // SetBonusScene has to remember this value before it sets the speed to 0, as it is expected
    // back once the road reverses.
    MC::speedGame = 1.1f;
    track->ResetTerrain();
    track->SetBonusScene();
    EXPECT_EQ(track->listShowTerrain.size(), 5u) << "the backward phase shows one piece more";
    EXPECT_FLOAT_EQ(track->listShowTerrain.front()->transform().position().z, 0.0f) << "the last piece at 0";
    EXPECT_EQ(MC::speedGame, 0.0f);
    std::vector<float> speeds;
    for (int frame = 0; frame < 600; ++frame) {  // 6 s: the ramp ends at 1.5 + 13 x 0.25 s
        world.Tick(0.01);
        // Records a speed just when it changes, so the list holds the steps and not the frames.
        // Steps of 0.75 from 0 reach 10.5 after fourteen, which makes fifteen entries.
        if (speeds.empty() || speeds.back() != MC::speedGame) speeds.push_back(MC::speedGame);
        // runFront becomes 1 when the road drives forward. Leaving the loop here lets the check
        // below report a turn that came before the ramp had ended.
        if (track->runFront == 1) break;
    }
    ASSERT_GE(speeds.size(), 3u);
    EXPECT_NEAR(speeds[1], 0.75f, 1e-4);
    EXPECT_NEAR(speeds[2], 1.5f, 1e-4);
    ASSERT_NE(track->runFront, 1) << "70 units backward take longer than the ramp";
    EXPECT_NEAR(speeds.back(), 10.5f, 1e-3) << "the ramp stops at 10.5";
    EXPECT_EQ(speeds.size(), 15u) << "0 and fourteen steps";
    // Drive until the road reverses and ends.
    for (int frame = 0; frame < 5000 && !MC::startBonusRoad; ++frame) world.Tick(0.02);
    ASSERT_TRUE(MC::startBonusRoad) << "the road reverses at the start of its scene";
    EXPECT_FLOAT_EQ(MC::speedGame, 1.1f) << "the speed before the bonus is back";
    // 400 seconds of driving, ample for the forward phase to use up the scene. Unlike a normal
    // scene, the bonus scene does not loop, so the list runs down.
    for (int frame = 0; frame < 20000; ++frame) world.Tick(0.02);
    EXPECT_TRUE(track->listShowTerrain.size() <= 1u) << "nothing is chained after the scene's last piece";
}

// The 3.2 seconds in the menu are longer than the 3 seconds of play that bring a step, so the
// unchanged speed shows that the status holds it back. The tolerance admits exactly one step of
// 0.001.
TEST_F(StreamingTest, SpeedRisesInStepsOnlyWhilePlaying) {
    Build({Piece("A", 10)}, {ListCodeTerrain({"A", "A", "A", "A"})});
    MC::speedGame = 0.78f;
    track->ResetTerrain();
    MC::statusGame = StatusGame::menu;
    for (int i = 0; i < 160; ++i) world.Tick(0.02);  // 3.2 s
    EXPECT_FLOAT_EQ(MC::speedGame, 0.78f);
    MC::statusGame = StatusGame::play;
    for (int i = 0; i < 150; ++i) world.Tick(0.02);  // the next step falls due within 3 s
    EXPECT_NEAR(MC::speedGame, 0.781f, 1e-5);
}

// Scores are padded to seven digits, but a longer one is shown whole, not cut. 12345678 is still
// exact as a float, and 2.5 shows as 2.
TEST_F(StreamingTest, ScoreGrowsWithDistanceAndMultiplierAndShowsSevenDigits) {
    struct Case {
        float score;
        const char* shown;
    };
    for (const Case c :
         {Case{0, "0000000"}, Case{123, "0000123"}, Case{12345678, "12345678"}, Case{2.5f, "0000002"}})
        EXPECT_EQ(TerrainController::FormatScore(c.score), c.shown);
    Build({Piece("A", 10)}, {ListCodeTerrain({"A", "A", "A", "A"})});
    track->ResetTerrain();
    MC::speedGame = 1;
    MC::xPointPlayer = 2;
    // Distance is speed times numEditSpeed times time: 1 x 10 x 0.05 = 0.5 units, doubled by the
    // multiplier to a score of 1.
    track->numEditSpeed = 10;
    world.Tick(0.05);
    EXPECT_NEAR(MC::scorePlayer, 10 * 0.05 * 2, 1e-4);
}

// After twelve frames exactly 3 units are covered, which is not yet past the limit. The thirteenth
// brings 3.25 and sets runGameOverEffect.
TEST_F(StreamingTest, GameOverSlideStopsOnceThreeUnitsAreCovered) {
    Build({Piece("A", 10)}, {ListCodeTerrain({"A", "A", "A", "A"})});
    track->ResetTerrain();
    MC::statusGame = StatusGame::over;
    const float start = FirstZ();
    int frames = 0;
    // The cap of 100 frames ends the loop with a failed count, not a hang, if the flag is never
    // set.
    while (!MC::runGameOverEffect && frames < 100) {
        world.Tick(0.02);
        ++frames;
    }
    EXPECT_EQ(frames, 13) << "0.25 a frame until past 3 units";
    EXPECT_NEAR(FirstZ() - start, 3.25f, 1e-4);
    // One more tick with the flag set must leave the pieces where they are.
    world.Tick(0.02);
    EXPECT_NEAR(FirstZ() - start, 3.25f, 1e-4);
}
