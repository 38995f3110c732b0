// The bot reads the shipped track well enough to live through the first forty seconds of a run at the
// start of the speed climb, on a few seeds: every pattern it meets there is passable and it passes
// them. (The twenty-seed survival figures are bench_feel's.) And how the bot reads one lane: what
// it must do for each obstacle kind, from the street and from a roof.
#include <memory>
#include <string>
#include <vector>

#include "game/autopilot/Autopilot.h"
#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

TEST(BotTest, TheBotLivesThroughTheFirstFortySecondsOfARun) {
    for (uint64_t seed : {1u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ShippedGame game;
        fl::Random::Seed(seed);
        ASSERT_TRUE(game.Launch());
        // The bot joins at the menu, as --autopilot's does once the menu is up, and taps to play.
        const Autopilot* bot = &game.world->AddSystem(std::make_unique<Autopilot>());
        ASSERT_TRUE(game.RunUntil([] { return MC::statusGame == StatusGame::play; }, 20));
        game.RunUntil(
            [&] { return !bot->runs().empty() || (bot->current() && bot->current()->seconds > 40); }, 50);
        ASSERT_TRUE(bot->runs().empty())
            << "the run ended after " << bot->runs().front().seconds << " s: " << bot->runs().front().cause;
        EXPECT_GT(bot->gestures(), 0);
    }
}

// The shapes of the city's obstacles as the bot's look finds them (z from the runner, heights).
Autopilot::Thing At(float near, float far, float bottom, float top, bool ramp = false) {
    return {near, far, bottom, top, 20, ramp};
}
const auto Bar = [](float z) { return At(z, z + 0.5f, 0, 1.2f); };
const auto Board = [](float z) { return At(z, z + 1, 1.3f, 3.0f); };
const auto Block = [](float z) { return At(z, z + 1.2f, 0, 3.2f); };
const auto Train = [](float z, float length) { return At(z, z + length, 0, 4.2f); };
const auto Ramp = [](float z) { return At(z, z + 6.6f, 0, 5.2f, true); };

TEST(BotTest, ReadsEachObstacleKindAsTheMoveItNeeds) {
    using M = Autopilot::Move;
    struct Case {
        const char* what;
        Autopilot::Lane lane;
        float y, ground;
        bool ramps;
        std::vector<M> moves;  // what the runner meets, in order
        float wall;            // seconds until the first thing it cannot pass (1e9 none)
    };
    const std::vector<Case> cases = {
        {"a bar is jumped", {Bar(10)}, 0, 0, true, {M::Jump}, 1e9f},
        {"a board is rolled under", {Board(10)}, 0, 0, true, {M::Roll}, 1e9f},
        {"a block is jumped with a jump's full height", {Block(10)}, 0, 0, true, {M::Vault}, 1e9f},
        {"a train is a wall", {Train(10, 20)}, 0, 0, true, {M::Wall}, (10 - 0.4f) / 20},
        {"a ramp leads onto the train's roof", {Ramp(10), Train(16, 20)}, 0, 0, true, {}, 1e9f},
        {"off the roof's end a bar on the street is jumped",
         {Ramp(10), Train(16, 20), Bar(40)},
         0,
         0,
         true,
         {M::Jump},
         1e9f},
        {"on a roof a bar beyond its end is met on the street", {Train(-5, 20), Bar(20)}, 4.2f, 4.2f, true, {M::Jump}, 1e9f},
        {"a block just past a roof's end leaves no time to land and jump it",
         {Train(-5, 20), Block(17)},
         4.2f,
         4.2f,
         true,
         {M::Wall},
         (17 - 0.4f) / 20},
        {"on a roof the next train's roof carries on", {Train(-5, 20), Train(15.5f, 20)}, 4.2f, 4.2f, true, {}, 1e9f},
        {"at the top speed a ramp counts as a wall a little later",
         {Ramp(10), Train(16, 20)},
         0,
         0,
         false,
         {M::Wall},
         (10 - 0.4f) / 20 + 0.6f},
        {"what is gone by is left", {Bar(-3), Board(5)}, 0, 0, true, {M::Roll}, 1e9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Autopilot::Reading r = Autopilot::Read(c.lane, c.y, c.ground, c.ramps);
        std::vector<M> moves;
        for (const auto& e : r.events) moves.push_back(e.move);
        EXPECT_EQ(moves, c.moves);
        EXPECT_NEAR(r.wall, c.wall, 1e-3f);
        EXPECT_FALSE(r.alongside);
    }
    // A train beside the runner rules its lane out; its roof, for a runner up at roof height, not.
    EXPECT_TRUE(Autopilot::Read({Train(-5, 20)}, 0, 0).alongside);
    EXPECT_FALSE(Autopilot::Read({Train(-5, 20)}, 4.2f, 4.2f).alongside);
}

}  // namespace
}  // namespace game::test
