// The shipped scenes as the game loads them.
#include <gtest/gtest.h>

#include "tests/support/ShippedGame.h"

namespace game::test {
namespace {

using MC = ModulesController;

TEST_F(ShippedGameTest, TheMenuComesUpAndARunStarts) {
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.StartRun());
    game.Run(0.5);
    EXPECT_GT(MC::scorePlayer, 0) << "the track streams and scores";
}

}  // namespace
}  // namespace game::test
