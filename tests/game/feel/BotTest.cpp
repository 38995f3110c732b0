// The bot reads the shipped track well enough to live through the first forty seconds of a run at the
// start of the speed climb, on a few seeds: every pattern it meets there is passable and it passes
// them. (The twenty-seed survival figures are bench_feel's.)
#include <memory>
#include <string>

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

}  // namespace
}  // namespace game::test
